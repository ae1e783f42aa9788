#pragma once
// OnScreenControl: the base of controls drawn on the screen (joystick, buttons) that feed the
// input system as if they were a device: each writes its value to an "<OnScreen>/name" control
// path, which actions bind like any other control. The UI module wraps these in widgets and
// forwards pointer events; the logic here needs no window.

#include "platform/engine/Math.h"
#include "platform/input/InputState.h"

#include <string>

namespace platform {

class OnScreenControl {
public:
    /// A control writing to the path ("<OnScreen>/joystick"); empty sends nothing.
    explicit OnScreenControl(std::string path = {});
    /// A control destroyed while it holds a value sets its path back to zero, so nothing stays held.
    virtual ~OnScreenControl();

    /// The control path this control writes.
    const std::string& Path() const { return path_; }
    /// Changes the path; the old path is set back to zero first. A path that is not an
    /// "<OnScreen>/" path is refused with a warning.
    void SetPath(std::string path);

    /// The state written to; null (the default) means the current world's input system.
    InputState* TargetState() const { return target_; }
    /// Writes to this state instead of the current world's (null returns to the default); the
    /// state must outlive the control.
    void SetTargetState(InputState* state) { target_ = state; }

    /// The last value this control sent.
    Vector2 SentValue() const { return sent_; }

protected:
    /// Writes a value to the control path; false (with a warning) when there is no path or no
    /// input system to write to.
    bool SendValue(const Vector2& value);

private:
    InputState* ResolveState() const;

    std::string path_;
    InputState* target_ = nullptr;
    Vector2 sent_{0.f};
    bool warnedNoPath_ = false;
};

} // namespace platform
