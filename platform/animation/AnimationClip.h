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

    /// Reads a clip from JSON text (format above); null, with an error logged, on bad data.
    static std::shared_ptr<AnimationClip> FromJson(std::string_view text);
    /// Reads a clip from a resource path ("Animations/Wave"); null, with an error, when missing.
    static std::shared_ptr<AnimationClip> Load(std::string_view path);
    /// Writes the clip as JSON that FromJson reads back (rotations as quaternions).
    std::string ToJson() const;

private:
    BoneTrack& TrackFor(std::string_view bone);
    void Extend(float time);

    std::string name_;
    float length_ = 0;
    bool loop_ = false;
    ClipPositionMode positionMode_ = ClipPositionMode::Absolute;
    std::vector<BoneTrack> tracks_;
    std::vector<AnimationClipEvent> events_;
};

} // namespace platform
