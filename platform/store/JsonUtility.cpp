#include "platform/store/JsonUtility.h"

#include "platform/engine/Log.h"

#include <charconv>
#include <cmath>

namespace platform::json_detail {

std::optional<Json> ParseObject(std::string_view text) {
    // the parser would stop at a zero byte and ignore the rest; JSON text never holds one
    if (text.find('\0') != std::string_view::npos) {
        Log::Warning("JSON: cannot parse a record: the text holds a zero byte");
        return std::nullopt;
    }
    try {
        Json json = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true);
        if (!json.is_object()) {
            Log::Warning(std::string("JSON: expected an object, found ") + json.type_name());
            return std::nullopt;
        }
        return json;
    } catch (const std::exception& e) {
        Log::Warning(std::string("JSON: cannot parse a record: ") + e.what());
        return std::nullopt;
    }
}

std::string Dump(const Json& json) {
    return json.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

Json FloatValue(float value) {
    // NaN and infinity have no JSON form; they write as null like any non-finite number
    if (!std::isfinite(value)) return Json(nullptr);
    // widen through the float's shortest decimal so that 0.1f writes as 0.1, not 0.10000000149011612
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    double wide = static_cast<double>(value);
    std::from_chars(text, written.ptr, wide);
    return Json(wide);
}

void ReportFailure(std::string_view what) {
    Log::Error(std::string("JSON: record conversion failed: ") + std::string(what));
}

} // namespace platform::json_detail
