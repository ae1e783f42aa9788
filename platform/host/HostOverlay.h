#pragma once
// HostOverlay: the on-screen pieces of the desktop host, built from UI objects on their own
// canvas above every screen and kept across scene loads: the full-screen advert with its
// message and close control, and the small sidebar panel.

#include "platform/engine/Object.h"
#include "platform/host/MiniGameAd.h"

#include <functional>
#include <string>

namespace platform {

class Button;
class GameObject;
class Text;

class HostOverlay {
public:
    /// Builds the full-screen advert overlay; onClose runs when its close control is clicked.
    /// Reads as closed when there is no world.
    static HostOverlay Advert(AdKind kind, int sortOrder, std::function<void()> onClose);
    /// Builds the small sidebar panel (it lets the pointer through); closed when there is no world.
    static HostOverlay Sidebar(int sortOrder);

    /// True while the overlay's objects are alive.
    bool IsOpen() const;
    /// The root object (null once closed).
    GameObject* Root() const;
    /// The close control of an advert overlay (null for the sidebar or once closed).
    Button* CloseButton() const;
    /// The message line (countdown, reward granted).
    std::string Message() const;
    /// Changes the message line.
    void SetMessage(std::string text);
    /// Destroys the overlay's objects at the end of the frame.
    void Close();

private:
    Handle<GameObject> root_;
    Handle<Text> message_;
    Handle<Button> close_;
    bool closed_ = false;
};

} // namespace platform
