/*
 * Keeps bone keys sorted by time and finds the keys either side of a playback time. Sampling takes
 * two steps: WrapTime maps the time into the clip, then FindKeys turns it into a cursor that
 * RotationAt or PositionAt reads. Rotation keys have a parallel list of precomputed spans,
 * rotationSpans_, which must change together with them. FromJson fills a clip through the same Add
 * methods that code uses, so sorting, clamping and spans hold for both sources.
 */
#include "platform/animation/AnimationClip.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include <glm/gtc/constants.hpp>

namespace platform {

namespace {

// Puts a key in time order, replacing one at the same time; returns its index and whether
// it was added (rather than replacing).
template <class Key> std::pair<size_t, bool> InsertKey(std::vector<Key>& keys, Key key) {
    // With keys at 0, 0.5 and 1, a new key at 0.5 finds index 1 and replaces it, while one at 0.7
    // finds index 2 and is inserted there.
    auto it = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Key& k, float t) { return k.time < t; });
    // The index is taken before the insert, which may move the vector's storage and invalidate the
    // iterator.
    const size_t index = static_cast<size_t>(it - keys.begin());
    if (it != keys.end() && it->time == key.time) {
        *it = key;
        return {index, false};
    }
    keys.insert(it, key);
    return {index, true};
}

// Index of the first key later than a clip time (the keys' size when none is), as
// std::upper_bound finds it; a remembered index from the last call is tried first, then the one
// after it, so playback moving forward finds its keys without a search.
template <class Key> size_t NextKey(const std::vector<Key>& keys, float time, int& hint) {
    const size_t n = keys.size();
    // A time exactly on a key belongs to the span that starts there: with keys at 0, 0.5 and 1,
    // time 0.5 gives index 2. The tests for n and 0 come first so that neither key access leaves
    // the list.
    auto isNext = [&](size_t i) { return (i == n || time < keys[i].time) && (i == 0 || !(time < keys[i - 1].time)); };
    // A hint that is negative or beyond this key list starts over at 0.
    size_t h = hint >= 0 && static_cast<size_t>(hint) <= n ? static_cast<size_t>(hint) : 0;
    if (isNext(h)) return h;
    if (h < n && isNext(h + 1)) {
        hint = static_cast<int>(h + 1);
        return h + 1;
    }
    // Jumps and the wrap of a loop end up here, as the remembered index is then too far along.
    size_t next = static_cast<size_t>(
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; }) -
        keys.begin());
    hint = static_cast<int>(next);
    return next;
}

// Where a clip time (already wrapped or clamped by the caller) falls among sorted keys. A
// looping clip of this length interpolates from its last key to its first key shifted by one
// length.
template <class Key> KeyCursor FindKeys(const std::vector<Key>& keys, float time, bool loop, float length, int& hint) {
    // One key holds for the whole clip, so the default cursor (key 0, not interpolated) is the
    // answer. Callers must rule out an empty list first.
    if (keys.size() == 1) return {};
    const size_t next = NextKey(keys, time, hint);
    const int lastKey = static_cast<int>(keys.size()) - 1;
    if (next == 0) {
        if (!loop || length <= 0) return {};
        // before the first key: between the last key of the previous pass and the first key
        const Key& last = keys.back();
        // With length 1 and keys at 0.2 and 0.8 the span across the wrap is 0.4. Time 0.1 then
        // gives t = 0.3 / 0.4 = 0.75, and time 0.9 in the branch below gives 0.1 / 0.4 = 0.25.
        float span = keys.front().time + length - last.time;
        // A length set shorter than the last key can leave no positive span; t = 1 then lands on
        // the first key.
        float t = span > 0 ? (time + length - last.time) / span : 1.f;
        return {lastKey, Mathf::Clamp01(t), true};
    }
    if (next == keys.size()) {
        if (!loop || length <= 0) return {lastKey, 0.f, false};
        // after the last key: toward the first key of the next pass
        const Key& last = keys.back();
        float span = keys.front().time + length - last.time;
        float t = span > 0 ? (time - last.time) / span : 0.f;
        return {lastKey, Mathf::Clamp01(t), true};
    }
    // NextKey guarantees a.time <= time < b.time here, so t needs no clamp.
    const Key& b = keys[next];
    const Key& a = keys[next - 1];
    float span = b.time - a.time;
    float t = span > 0 ? (time - a.time) / span : 1.f;
    return {static_cast<int>(next) - 1, t, true};
}

} // namespace

AnimationClip::AnimationClip(std::string name) : name_(std::move(name)) {}

// A length shorter than the last key is allowed and drops no keys. Adding another key later than
// the length extends it again.
void AnimationClip::SetLength(float seconds) {
    length_ = std::max(0.f, seconds);
}

// The returned reference holds only until another bone gets its first key, since tracks_ may then
// move.
BoneTrack& AnimationClip::TrackFor(std::string_view bone) {
    int index = FindTrack(bone);
    if (index >= 0) return tracks_[index];
    tracks_.push_back(BoneTrack{std::string(bone), {}, {}});
    // Tracks with positions alone get an empty span list too, so one index fits both vectors.
    rotationSpans_.emplace_back();
    return tracks_.back();
}

void AnimationClip::Extend(float time) {
    length_ = std::max(length_, time);
}

void AnimationClip::AddRotationKey(std::string_view bone, float time, const Quaternion& rotation) {
    time = std::max(0.f, time);
    BoneTrack& track = TrackFor(bone);
    // The tracks lie in one array, so the distance from its start is the track's index, without a
    // second search by name.
    const int index = static_cast<int>(&track - tracks_.data());
    // RefreshSpan takes the acos of a dot product, which is the angle between keys only for unit
    // quaternions.
    auto [key, added] = InsertKey(track.rotations, RotationKey{time, glm::normalize(rotation)});
    ++keyRevision_;
    // the spans into and out of the new key change; those after it move along with their keys
    std::vector<RotationSpan>& spans = rotationSpans_[index];
    if (added) spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(key), RotationSpan{});
    const size_t count = track.rotations.size();
    // The span before the key wraps around: for key 0 of 4 it is (0 + 3) % 4 = 3, the last key's
    // span back to the first. A lone key is its own neighbour.
    RefreshSpan(index, (key + count - 1) % count);
    RefreshSpan(index, key);
    Extend(time);
}

// Expects the track's span list to hold an entry for this key already, as AddRotationKey ensures
// before calling.
void AnimationClip::RefreshSpan(int track, size_t key) {
    // the steps of glm::slerp before it interpolates, in its order
    const std::vector<RotationKey>& keys = tracks_[track].rotations;
    RotationSpan span;
    span.from = keys[key].value;
    const Quaternion& y = keys[KeyAfter(keys.size(), key)].value;
    span.to = y;
    float cosTheta = glm::dot(span.from, y);
    // A quaternion and its negative are the same rotation, so flipping the sign takes the shorter
    // arc: a dot product of -0.8 becomes 0.8, an angle of about 37 degrees instead of 143.
    if (cosTheta < 0.f) {
        span.to = -y;
        cosTheta = -cosTheta;
    }
    // Nearly equal keys have a sine close to 0, which SlerpAlongArc would divide by. Their angle
    // and sine stay 0, so the linear flag must be tested first.
    if (cosTheta > 1.f - glm::epsilon<float>()) {
        span.linear = true;
    } else {
        span.angle = std::acos(cosTheta);
        span.sinAngle = std::sin(span.angle);
    }
    rotationSpans_[track][key] = span;
}

Quaternion AnimationClip::SlerpAlongArc(const RotationSpan& span, float a) {
    // Halfway along a 90 degree arc both ends weigh sin(45) / sin(90), about 0.707, which keeps
    // the result at unit length.
    return (std::sin((1.f - a) * span.angle) * span.from + std::sin(a * span.angle) * span.to) / span.sinAngle;
}

void AnimationClip::AddRotationKey(std::string_view bone, float time, const Vector3& eulerDeg) {
    AddRotationKey(bone, time, Quat::Euler(eulerDeg));
}

void AnimationClip::AddPositionKey(std::string_view bone, float time, const Vector3& position) {
    time = std::max(0.f, time);
    // Positions are interpolated straight from the keys, so there is no span list to keep in step.
    InsertKey(TrackFor(bone).positions, PositionKey{time, position});
    ++keyRevision_;
    Extend(time);
}

void AnimationClip::AddEvent(std::string name, float time) {
    AnimationClipEvent event{std::move(name), std::max(0.f, time)};
    // Events at the same time keep the order they were added in. An event does not extend the
    // clip, unlike a key.
    auto it = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const AnimationClipEvent& e) { return t < e.time; });
    events_.insert(it, std::move(event));
}

int AnimationClip::FindTrack(std::string_view bone) const {
    for (size_t i = 0; i < tracks_.size(); ++i)
        if (tracks_[i].bone == bone) return static_cast<int>(i);
    return -1;
}

float AnimationClip::WrapTime(float time) const {
    // Also keeps the fmod below from a zero divisor, which would give NaN.
    if (length_ <= 0) return 0;
    if (loop_) {
        // In a loop of length 2, time 5 maps to 1. fmod keeps the sign, so -0.5 stays -0.5 and the
        // next line lifts it to 1.5.
        float wrapped = std::fmod(time, length_);
        return wrapped < 0 ? wrapped + length_ : wrapped;
    }
    return Mathf::Clamp(time, 0.f, length_);
}

bool AnimationClip::SampleRotation(int track, float time, Quaternion& out) const {
    // One-off sampling has no earlier call to learn from, so the search starts at index 0 and the
    // hint is thrown away.
    int fresh = 0;
    return SampleRotationAt(track, WrapTime(time), out, fresh);
}

bool AnimationClip::SampleRotationAt(int track, float clipTime, Quaternion& out, int& keyHint) const {
    KeyCursor at;
    return FindRotationKeys(track, clipTime, at, keyHint) && RotationAt(track, at, out);
}

bool AnimationClip::SamplePosition(int track, float time, Vector3& out) const {
    int fresh = 0;
    return SamplePositionAt(track, WrapTime(time), out, fresh);
}

bool AnimationClip::SamplePositionAt(int track, float clipTime, Vector3& out, int& keyHint) const {
    KeyCursor at;
    return FindPositionKeys(track, clipTime, at, keyHint) && PositionAt(track, at, out);
}

bool AnimationClip::FindRotationKeys(int track, float clipTime, KeyCursor& out, int& keyHint) const {
    // FindTrack's -1 may be passed straight in. The test for no keys is a precondition of
    // FindKeys, which reads the first and last key.
    if (track < 0 || track >= static_cast<int>(tracks_.size()) || tracks_[track].rotations.empty())
        return false;
    out = FindKeys(tracks_[track].rotations, clipTime, loop_, length_, keyHint);
    return true;
}

bool AnimationClip::FindPositionKeys(int track, float clipTime, KeyCursor& out, int& keyHint) const {
    if (track < 0 || track >= static_cast<int>(tracks_.size()) || tracks_[track].positions.empty())
        return false;
    out = FindKeys(tracks_[track].positions, clipTime, loop_, length_, keyHint);
    return true;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(std::string_view text) {
    using nlohmann::json;
    // The last argument turns parse exceptions off; bad text comes back as a discarded value
    // instead.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("ANIMATION: clip JSON does not parse as an object");
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>(doc.value("name", std::string("Clip")));
    try {
        clip->SetLoop(doc.value("loop", false));
        std::string mode = doc.value("positionMode", std::string("absolute"));
        if (mode == "offset")
            clip->SetPositionMode(ClipPositionMode::OffsetFromRest);
        else if (mode != "absolute")
            Log::Warning("ANIMATION: clip " + clip->Name() + " has unknown positionMode '" + mode +
                         "', using absolute");
        if (doc.contains("tracks")) {
            for (auto& [bone, track] : doc.at("tracks").items()) {
                // The number of values tells the forms apart: four are a time and Euler degrees,
                // five a time and a quaternion with w first.
                for (const json& key : track.value("rotations", json::array())) {
                    if (key.size() == 4)
                        clip->AddRotationKey(
                            bone, key[0].get<float>(),
                            Vector3(key[1].get<float>(), key[2].get<float>(), key[3].get<float>()));
                    else if (key.size() == 5)
                        clip->AddRotationKey(bone, key[0].get<float>(),
                                             Quaternion(key[1].get<float>(), key[2].get<float>(),
                                                        key[3].get<float>(), key[4].get<float>()));
                    else
                        throw std::runtime_error("rotation key of " + bone + " needs 4 or 5 numbers");
                }
                for (const json& key : track.value("positions", json::array())) {
                    if (key.size() != 4)
                        throw std::runtime_error("position key of " + bone + " needs 4 numbers");
                    clip->AddPositionKey(
                        bone, key[0].get<float>(),
                        Vector3(key[1].get<float>(), key[2].get<float>(), key[3].get<float>()));
                }
            }
        }
        for (const json& event : doc.value("events", json::array()))
            clip->AddEvent(event.at("name").get<std::string>(), event.at("time").get<float>());
        // an explicit length wins over the last key's time
        if (doc.contains("length")) clip->SetLength(doc.at("length").get<float>());
    } catch (const std::exception& e) {
        // Wrong types, missing event fields and the size errors thrown above all end here. One bad
        // entry rejects the whole clip, so no half-filled one gets out.
        Log::Error("ANIMATION: clip " + clip->Name() + " has bad data: " + e.what());
        return nullptr;
    }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::Load(std::string_view path) {
    auto text = Resources::LoadText(path);
    if (!text) {
        Log::Error("ANIMATION: clip " + std::string(path) + " not found");
        return nullptr;
    }
    return FromJson(*text);
}

std::string AnimationClip::ToJson() const {
    using nlohmann::ordered_json;
    ordered_json doc;
    doc["name"] = name_;
    // Written even when it equals the last key's time, so a length set by hand survives reading
    // back.
    doc["length"] = length_;
    doc["loop"] = loop_;
    doc["positionMode"] = positionMode_ == ClipPositionMode::OffsetFromRest ? "offset" : "absolute";
    ordered_json tracks = ordered_json::object();
    for (const BoneTrack& track : tracks_) {
        ordered_json t;
        t["rotations"] = ordered_json::array();
        // Five numbers per key make FromJson take the quaternion form, which avoids a conversion
        // through Euler angles.
        for (const RotationKey& k : track.rotations)
            t["rotations"].push_back({k.time, k.value.w, k.value.x, k.value.y, k.value.z});
        t["positions"] = ordered_json::array();
        for (const PositionKey& k : track.positions)
            t["positions"].push_back({k.time, k.value.x, k.value.y, k.value.z});
        tracks[track.bone] = std::move(t);
    }
    doc["tracks"] = std::move(tracks);
    doc["events"] = ordered_json::array();
    for (const AnimationClipEvent& e : events_)
        doc["events"].push_back({{"name", e.name}, {"time", e.time}});
    return doc.dump();
}

} // namespace platform
