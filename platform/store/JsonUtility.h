#pragma once
// The JSON utility: plain records to and from compact JSON text, fields under their declared
// names and in declaration order ({"vip":false,"coins":0}). Reading starts from the record's
// current values: a missing field, or one whose JSON value has the wrong type, keeps its value.
// No exception leaves this module. Built on nlohmann::ordered_json.
//
// A record lists its fields once, after the struct, in the struct's namespace:
//     struct UserData { bool vip = false; int coins = 0; std::string playerName = "Player"; };
//     PLATFORM_JSON_RECORD(UserData, vip, coins, playerName)
// or inside the struct with PLATFORM_JSON_RECORD_FRIEND(UserData, ...). Fields may be bool,
// integers, float, double, std::string, enums, other records, and std::vector, std::optional
// and std::map<std::string, ...> of those.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

namespace json_detail {

using Json = nlohmann::ordered_json;

/// Parses text whose top level is an object; nullopt (with a warning logged) otherwise.
std::optional<Json> ParseObject(std::string_view text);
/// Compact text of a value; invalid UTF-8 in strings is replaced, never thrown.
std::string Dump(const Json& json);
/// A float as the shortest decimal that reads back as the same float (0.1f writes "0.1").
Json FloatValue(float value);
/// Logs a failure while converting a record.
void ReportFailure(std::string_view what);

/// A visitor that ignores every field; used to recognise records.
struct IgnoreField {
    template <class Field> void operator()(const char*, Field&) const {}
};

/// A type whose fields were listed with PLATFORM_JSON_RECORD.
template <class T>
concept Record = requires(T& record) {
    PlatformJsonVisitFields(record, IgnoreField{});
};

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsStringMap : std::false_type {};
template <class T, class C, class A> struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

template <Record T> Json WriteRecord(const T& record);
template <Record T> bool ReadRecord(const Json& json, T& record);

/// One value to JSON.
template <class T> Json WriteValue(const T& value) {
    if constexpr (Record<T>) {
        return WriteRecord(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return FloatValue(value);
    } else if constexpr (IsVector<T>::value) {
        Json array = Json::array();
        for (const typename T::value_type& element : value)
            array.push_back(WriteValue(element));
        return array;
    } else if constexpr (IsOptional<T>::value) {
        return value ? WriteValue(*value) : Json(nullptr);
    } else if constexpr (IsStringMap<T>::value) {
        Json object = Json::object();
        for (const auto& [key, element] : value)
            object[key] = WriteValue(element);
        return object;
    } else {
        return Json(value);
    }
}

/// Reads one value into `out`; false, with `out` unchanged, when the JSON type does not fit.
template <class T> bool ReadValue(const Json& json, T& out) {
    if constexpr (Record<T>) {
        return ReadRecord(json, out);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) return false;
        out = json.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        // whole numbers only, and only those the field can hold
        if (json.is_number_unsigned()) {
            auto value = json.get<uint64_t>();
            if (value > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(value);
            return true;
        }
        if (!json.is_number_integer()) return false;
        auto value = json.get<int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) return false;
        } else {
            if (value < 0 || static_cast<uint64_t>(value) > std::numeric_limits<T>::max()) return false;
        }
        out = static_cast<T>(value);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!json.is_number()) return false;
        double value = json.get<double>();
        if constexpr (std::is_same_v<T, float>) {
            // up to halfway to 2^128 a number still rounds to the largest float (the shortest
            // text of FLT_MAX, 3.4028235e38, lies above it); beyond that it has no float
            constexpr double FLOAT_ROUNDING_LIMIT = 0x1.ffffffp127;
            if (!(std::abs(value) < FLOAT_ROUNDING_LIMIT)) return false;
            value = std::clamp(value, double(-std::numeric_limits<float>::max()),
                               double(std::numeric_limits<float>::max()));
        }
        out = static_cast<T>(value);
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!ReadValue(json, raw)) return false;
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) return false;
        out = json.get_ref<const std::string&>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        // all elements or none: one broken element keeps the whole list
        if (!json.is_array()) return false;
        T list;
        list.reserve(json.size());
        for (const Json& element : json) {
            typename T::value_type item{};
            if (!ReadValue(element, item)) return false;
            list.push_back(std::move(item));
        }
        out = std::move(list);
        return true;
    } else if constexpr (IsOptional<T>::value) {
        if (json.is_null()) {
            out.reset();
            return true;
        }
        typename T::value_type item{};
        if (!ReadValue(json, item)) return false;
        out = std::move(item);
        return true;
    } else if constexpr (IsStringMap<T>::value) {
        if (!json.is_object()) return false;
        T map;
        for (const auto& [key, element] : json.items()) {
            typename T::mapped_type item{};
            if (!ReadValue(element, item)) return false;
            map.emplace(key, std::move(item));
        }
        out = std::move(map);
        return true;
    } else {
        // anything else nlohmann knows how to convert
        try {
            out = json.get<T>();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
}

/// A record to a JSON object, fields in declaration order.
template <Record T> Json WriteRecord(const T& record) {
    Json object = Json::object();
    PlatformJsonVisitFields(
        record, [&object](const char* name, const auto& field) { object[name] = WriteValue(field); });
    return object;
}

/// Reads the fields present in a JSON object into the record; false when `json` is no object.
template <Record T> bool ReadRecord(const Json& json, T& record) {
    if (!json.is_object()) return false;
    PlatformJsonVisitFields(record, [&json](const char* name, auto& field) {
        auto it = json.find(name);
        if (it != json.end()) ReadValue(*it, field);
    });
    return true;
}

} // namespace json_detail

class JsonUtility {
public:
    /// The record as compact JSON; empty only if writing failed (logged).
    template <json_detail::Record T> static std::string ToJson(const T& record) {
        try {
            return json_detail::Dump(json_detail::WriteRecord(record));
        } catch (const std::exception& e) {
            json_detail::ReportFailure(e.what());
            return {};
        }
    }

    /// A record read from JSON, starting from its defaults; nullopt when the text is not a JSON
    /// object (the failure is logged as a warning).
    template <json_detail::Record T> static std::optional<T> FromJson(std::string_view text) {
        T record{};
        if (!FromJsonOverwrite(text, record)) return std::nullopt;
        return record;
    }

    /// Reads JSON over an existing record: fields absent from the text keep their values.
    /// Returns false, leaving the record untouched, when the text is not a JSON object.
    template <json_detail::Record T> static bool FromJsonOverwrite(std::string_view text, T& record) {
        std::optional<json_detail::Json> json = json_detail::ParseObject(text);
        if (!json) return false;
        try {
            T updated = record;
            json_detail::ReadRecord(*json, updated);
            record = std::move(updated);
            return true;
        } catch (const std::exception& e) {
            json_detail::ReportFailure(e.what());
            return false;
        }
    }
};

} // namespace platform

// Internal: applies `action` to each argument (up to 256), by repeated rescanning.
#define PLATFORM_JSON_PARENS ()
#define PLATFORM_JSON_EXPAND(...)                                                                            \
    PLATFORM_JSON_EXPAND3(PLATFORM_JSON_EXPAND3(PLATFORM_JSON_EXPAND3(PLATFORM_JSON_EXPAND3(__VA_ARGS__))))
#define PLATFORM_JSON_EXPAND3(...)                                                                           \
    PLATFORM_JSON_EXPAND2(PLATFORM_JSON_EXPAND2(PLATFORM_JSON_EXPAND2(PLATFORM_JSON_EXPAND2(__VA_ARGS__))))
#define PLATFORM_JSON_EXPAND2(...)                                                                           \
    PLATFORM_JSON_EXPAND1(PLATFORM_JSON_EXPAND1(PLATFORM_JSON_EXPAND1(PLATFORM_JSON_EXPAND1(__VA_ARGS__))))
#define PLATFORM_JSON_EXPAND1(...) __VA_ARGS__
#define PLATFORM_JSON_FOR_EACH(action, ...)                                                                  \
    __VA_OPT__(PLATFORM_JSON_EXPAND(PLATFORM_JSON_FOR_EACH_STEP(action, __VA_ARGS__)))
#define PLATFORM_JSON_FOR_EACH_STEP(action, first, ...)                                                      \
    action(first) __VA_OPT__(PLATFORM_JSON_FOR_EACH_AGAIN PLATFORM_JSON_PARENS(action, __VA_ARGS__))
#define PLATFORM_JSON_FOR_EACH_AGAIN() PLATFORM_JSON_FOR_EACH_STEP
#define PLATFORM_JSON_VISIT_FIELD(field) visitor(#field, record.field);

// Internal: the functions that make a type a record; `specifier` is `inline` or `friend`.
#define PLATFORM_JSON_RECORD_FUNCTIONS(specifier, Type, ...)                                                 \
    template <class Visitor> specifier void PlatformJsonVisitFields(Type& record, Visitor&& visitor) {       \
        (void)record;                                                                                        \
        (void)visitor;                                                                                       \
        PLATFORM_JSON_FOR_EACH(PLATFORM_JSON_VISIT_FIELD, __VA_ARGS__)                                       \
    }                                                                                                        \
    template <class Visitor> specifier void PlatformJsonVisitFields(const Type& record, Visitor&& visitor) { \
        (void)record;                                                                                        \
        (void)visitor;                                                                                       \
        PLATFORM_JSON_FOR_EACH(PLATFORM_JSON_VISIT_FIELD, __VA_ARGS__)                                       \
    }                                                                                                        \
    specifier void to_json(nlohmann::ordered_json& json, const Type& record) {                               \
        json = ::platform::json_detail::WriteRecord(record);                                                 \
    }                                                                                                        \
    specifier void from_json(const nlohmann::ordered_json& json, Type& record) {                             \
        if (!::platform::json_detail::ReadRecord(json, record))                                              \
            throw nlohmann::ordered_json::type_error::create(302, "a record needs a JSON object", &json);    \
    }

/// Makes a struct a JSON record with the listed fields, in this order; place it after the
/// struct, at namespace scope, in the struct's own namespace (or the global one).
#define PLATFORM_JSON_RECORD(Type, ...) PLATFORM_JSON_RECORD_FUNCTIONS(inline, Type, __VA_ARGS__)

/// Same as PLATFORM_JSON_RECORD, written inside the struct's body.
#define PLATFORM_JSON_RECORD_FRIEND(Type, ...) PLATFORM_JSON_RECORD_FUNCTIONS(friend, Type, __VA_ARGS__)
