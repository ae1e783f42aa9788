#pragma once
// AnimationClip: keyframed local rotations (and optional local positions) of bones, found by
// name, over time, with named events at points in time. Sampling slerps rotations and lerps
// positions between the keys either side; a looping clip also interpolates across its wrap
// (from the last key to the first key one length later). Clips are built in code or read from
// JSON:
//
//   { "name": "Wave", "length": 1.0, "loop": true, "positionMode": "offset",
//     "tracks": { "RightUpperArm": { "rotations": [[0, 0, 0, 170], [0.5, 0, 0, 150]],
//                                    "positions": [[0, 0, 0.1, 0]] } },
//     "events": [ { "name": "wave", "time": 0.25 } ] }
//
// A rotation key is [time, x, y, z] in Euler degrees (Quat::Euler order) or [time, w, x, y, z]
// as a quaternion; a position key is [time, x, y, z].

#include "platform/engine/Math.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A rotation at a point of a clip's time line.
struct RotationKey {
    float time = 0;               ///< seconds into the clip
    Quaternion value{1, 0, 0, 0}; ///< local rotation of the bone
};

/// A position at a point of a clip's time line.
struct PositionKey {
    float time = 0;   ///< seconds into the clip
    Vector3 value{0}; ///< local position (or offset from rest) of the bone
};

/// The keys of one bone, both lists sorted by time.
struct BoneTrack {
    std::string bone;                   ///< name of the bone's object
    std::vector<RotationKey> rotations; ///< rotation keys, by time
    std::vector<PositionKey> positions; ///< position keys, by time
};

/// A named moment of a clip, delivered to the animator's listeners when playback crosses it.
struct AnimationClipEvent {
    std::string name; ///< what listeners receive
    float time = 0;   ///< seconds into the clip
};

/// Where a clip time falls among a track's keys. Found once, it serves every track whose keys
/// sit at the same times (a procedural clip keys every bone at the same moments).
struct KeyCursor {
    int key = 0;          ///< the key the value comes from
    float t = 0;          ///< with between: how far toward the key after it (the first, after the last)
    bool between = false; ///< whether the value is interpolated, rather than the key's own
};

/// How a clip's position keys apply to a bone.
enum class ClipPositionMode {
    Absolute,       ///< the key is the bone's local position
    OffsetFromRest, ///< the key is added to the bone's rest position (fits any body size)
};

class AnimationClip {
public:
    /// Makes an empty clip of length 0 that does not loop.
    explicit AnimationClip(std::string name = "Clip");

    /// The clip's name, for logs and tools.
    const std::string& Name() const { return name_; }
    /// Renames the clip.
    void SetName(std::string name) { name_ = std::move(name); }
    /// Seconds of one pass; adding a key later than the length extends it.
    float Length() const { return length_; }
    /// Sets the length in seconds (negative values become 0).
    void SetLength(float seconds);
    /// Whether playback wraps to the start after Length.
    bool Loop() const { return loop_; }
    /// Makes the clip loop or stop at its end.
    void SetLoop(bool loop) { loop_ = loop; }
    /// How position keys apply to the bones.
    ClipPositionMode PositionMode() const { return positionMode_; }
    /// Sets how position keys apply to the bones.
    void SetPositionMode(ClipPositionMode mode) { positionMode_ = mode; }

    /// Adds (or replaces, at the same time) a local rotation key of a bone.
    void AddRotationKey(std::string_view bone, float time, const Quaternion& rotation);
    /// Adds a rotation key given as Euler angles in degrees.
    void AddRotationKey(std::string_view bone, float time, const Vector3& eulerDeg);
    /// Adds (or replaces, at the same time) a local position key of a bone.
    void AddPositionKey(std::string_view bone, float time, const Vector3& position);
    /// Adds an event at a time in seconds (clamped into 0..Length at sampling).
    void AddEvent(std::string name, float time);

    /// Every track, in the order bones were first keyed.
    const std::vector<BoneTrack>& Tracks() const { return tracks_; }
    /// Index of a bone's track, or -1.
    int FindTrack(std::string_view bone) const;
    /// Every event, sorted by time.
    const std::vector<AnimationClipEvent>& Events() const { return events_; }

    /// Maps a playback time onto the clip: wrapped for a looping clip, clamped otherwise.
    float WrapTime(float time) const;
    /// The rotation of a track at a playback time; false when the track has no rotation keys.
    bool SampleRotation(int track, float time, Quaternion& out) const;
    /// The position of a track at a playback time; false when the track has no position keys.
    bool SamplePosition(int track, float time, Vector3& out) const;
    /// SampleRotation at a clip time already mapped by WrapTime (so a caller sampling many
    /// tracks at one time wraps it once), starting its key search at a remembered key index
    /// (the caller keeps keyHint between calls, any value at first; the call updates it): the
    /// same result as SampleRotation(track, time), but playback moving forward finds its keys
    /// without a search.
    bool SampleRotationAt(int track, float clipTime, Quaternion& out, int& keyHint) const;
    /// SamplePosition at a wrapped clip time with a remembered key index, as SampleRotationAt.
    bool SamplePositionAt(int track, float clipTime, Vector3& out, int& keyHint) const;
    /// The first half of SampleRotationAt: where a wrapped clip time falls among a track's
    /// rotation keys; false when the track has no rotation keys.
    bool FindRotationKeys(int track, float clipTime, KeyCursor& out, int& keyHint) const;
    /// Where a wrapped clip time falls among a track's position keys, as FindRotationKeys.
    bool FindPositionKeys(int track, float clipTime, KeyCursor& out, int& keyHint) const;
    /// The second half of SampleRotationAt: the rotation of a track at a cursor found on a
    /// track whose keys sit at the same times; false when the track has no such key.
    bool RotationAt(int track, const KeyCursor& at, Quaternion& out) const;
    /// The position of a track at a cursor, as RotationAt.
    bool PositionAt(int track, const KeyCursor& at, Vector3& out) const;
    /// Counts the keys added or replaced so far: what a caller worked out from the tracks' key
    /// times (which tracks share them) holds while this stays the same.
    uint64_t KeyRevision() const { return keyRevision_; }

    /// Reads a clip from JSON text (format above); null, with an error logged, on bad data.
    static std::shared_ptr<AnimationClip> FromJson(std::string_view text);
    /// Reads a clip from a resource path ("Animations/Wave"); null, with an error, when missing.
    static std::shared_ptr<AnimationClip> Load(std::string_view path);
    /// Writes the clip as JSON that FromJson reads back (rotations as quaternions).
    std::string ToJson() const;

private:
    /// A rotation key and what glm's slerp from it toward the next key works out before it
    /// interpolates (the hemisphere, the angle and its sine), kept per key so sampling spends
    /// no acos and one sine fewer. The last key's span leads to the first key, for a loop's wrap.
    struct RotationSpan {
        Quaternion from{1, 0, 0, 0}; ///< the key's rotation
        Quaternion to{1, 0, 0, 0};   ///< the next key's, negated onto from's hemisphere if need be
        float angle = 0;             ///< acos of the keys' dot product, on one hemisphere
        float sinAngle = 0;          ///< sin(angle)
        bool linear = false;         ///< the keys are so close that slerp mixes them linearly
    };

    /// Quat::Slerp(span.from, next key, t) (glm's slerp with t clamped to 0..1), bit for bit,
    /// with the part that depends on the two keys alone taken from the span.
    static Quaternion SlerpAcross(const RotationSpan& span, float t);
    /// SlerpAcross along the arc (a span that is not linear), for a t already clamped.
    static Quaternion SlerpAlongArc(const RotationSpan& span, float a);
    /// Index of the key after a key, the first one after the last.
    static size_t KeyAfter(size_t keyCount, size_t key) { return key + 1 == keyCount ? 0 : key + 1; }

    BoneTrack& TrackFor(std::string_view bone);
    void Extend(float time);
    void RefreshSpan(int track, size_t key);

    std::string name_;
    float length_ = 0;
    bool loop_ = false;
    ClipPositionMode positionMode_ = ClipPositionMode::Absolute;
    uint64_t keyRevision_ = 0;
    std::vector<BoneTrack> tracks_;
    std::vector<std::vector<RotationSpan>> rotationSpans_; // per track, one per rotation key
    std::vector<AnimationClipEvent> events_;
};

// Sampling at a cursor is inline: the animator calls it for every bone, every frame.

inline Quaternion AnimationClip::SlerpAcross(const RotationSpan& span, float t) {
    const float a = Mathf::Clamp01(t);
    if (!span.linear) return SlerpAlongArc(span, a);
    const Quaternion& x = span.from;
    const Quaternion& z = span.to;
    return Quaternion(glm::mix(x.w, z.w, a), glm::mix(x.x, z.x, a), glm::mix(x.y, z.y, a), glm::mix(x.z, z.z, a));
}

inline bool AnimationClip::RotationAt(int track, const KeyCursor& at, Quaternion& out) const {
    if (track < 0 || static_cast<size_t>(track) >= rotationSpans_.size()) return false;
    const std::vector<RotationSpan>& spans = rotationSpans_[track];
    if (at.key < 0 || static_cast<size_t>(at.key) >= spans.size()) return false;
    const RotationSpan& span = spans[static_cast<size_t>(at.key)];
    out = at.between ? SlerpAcross(span, at.t) : span.from;
    return true;
}

inline bool AnimationClip::PositionAt(int track, const KeyCursor& at, Vector3& out) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return false;
    const std::vector<PositionKey>& keys = tracks_[track].positions;
    const size_t key = static_cast<size_t>(at.key);
    if (at.key < 0 || key >= keys.size()) return false;
    if (!at.between) {
        out = keys[key].value;
    } else {
        const Vector3& a = keys[key].value;
        out = a + (keys[KeyAfter(keys.size(), key)].value - a) * at.t;
    }
    return true;
}

} // namespace platform
