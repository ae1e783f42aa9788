/*
 * Creates an SDL window with an OpenGL 3.3 core context, presents its frames and reads them back.
 * Open builds both, trying again without multisampling if the first attempt fails, and Close
 * releases them; between the two, Impl holds the SDL handles the other methods test before doing
 * work. Opening, resizing, fullscreen changes and swaps all end in SyncScreen, which passes a
 * changed drawable size on to Screen. When the video driver is the offscreen one, size and
 * fullscreen changes replace the SDL window and keep the context.
 */
#include "platform/render/Window.h"

#include <epoxy/gl.h>

#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"

#include <SDL.h>

#include <vector>

namespace platform {

// Holds the SDL and GL state, so the header needs neither library. A null window means closed, and
// the public methods rely on that test.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Flags the current window was created with; ReplaceWindow derives the next window's flags
    // from them.
    Uint32 flags = 0;
    std::string title;
    // the offscreen driver draws into a pbuffer fixed at its creation size
    bool fixedSurface = false;
    // The interval read back after the last SetVSync, kept so that ReplaceWindow can apply it to a
    // new surface.
    int swapInterval = 0;
    // marks the end of the last shown frame; the next swap waits for it, so at most one frame
    // is queued behind the one being drawn (a software driver otherwise keeps queueing frames
    // and the memory holding them while its threads fall behind)
    GLsync lastFrame = nullptr;

    void WaitForLastFrame() {
        if (!lastFrame) return;
        // The flush bit sends the fence to the GPU if it is still sitting in the command queue;
        // without it, a wait with no timeout might never end.
        glClientWaitSync(lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync(lastFrame);
        lastFrame = nullptr;
    }

    // gives the context a new surface of the size by swapping in a new window; GL objects live
    // in the context, so they survive
    bool ReplaceWindow(int width, int height, bool fullscreen) {
        // The fullscreen bits are cleared before being set again, so the same expression serves
        // entering and leaving while the other creation flags carry over.
        Uint32 newFlags = (flags & ~SDL_WINDOW_FULLSCREEN_DESKTOP) | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (fullscreen) {
            SDL_Rect bounds{0, 0, width, height};
            // A failed display lookup gives a negative index, which becomes display 0. If the
            // bounds can't be read either, the caller's width and height stay in use.
            if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &bounds) == 0) {
                width = bounds.w;
                height = bounds.h;
            }
        }
        SDL_Window* replacement = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                   width, height, newFlags);
        if (!replacement) return false;
        // The context moves to the new window before the old one is destroyed. If the move fails,
        // the old window is still there to bind again, and window and flags stay unchanged.
        if (SDL_GL_MakeCurrent(replacement, context) != 0) {
            SDL_DestroyWindow(replacement);
            SDL_GL_MakeCurrent(window, context);
            return false;
        }
        SDL_DestroyWindow(window);
        window = replacement;
        flags = newFlags;
        // the swap interval belongs to the surface
        SDL_GL_SetSwapInterval(swapInterval);
        return true;
    }
};

namespace {
constexpr float DEFAULT_DPI = 96.f; // what desktops assume when the display reports nothing

void SetContextAttributes(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}
// The renderer a plain context gets, from a hidden scratch window; empty when there is none.
std::string ProbeRenderer() {
    // Needs SDL video to be running already. It leaves the attributes set for no multisampling, so
    // Open sets them again before each window it creates.
    SetContextAttributes(0);
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return {};
    std::string renderer;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        // glGetString can return null, which must not reach the string's assignment; the result
        // then stays empty.
        if (const GLubyte* name = glGetString(GL_RENDERER)) renderer = reinterpret_cast<const char*>(name);
        SDL_GL_MakeCurrent(probe, nullptr);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return renderer;
}
} // namespace

bool Window::IsSoftwareRenderer(std::string_view renderer) {
    // Matches case-sensitively anywhere in the string, because drivers add details around the
    // name: "llvmpipe (LLVM, 256 bits)" matches on its first word. An empty string matches
    // nothing, so a failed probe leaves multisampling on.
    for (std::string_view cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"})
        if (renderer.find(cpu) != std::string_view::npos) return true;
    return false;
}

int Window::MsaaSamples() const {
    if (!impl_->window) return 0;
    int buffers = 0, samples = 0;
    // SDL answers from the current context, so this reports what the driver granted, which may
    // differ from the number requested.
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    return buffers > 0 ? samples : 0;
}

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() { Close(); }

bool Window::IsOpen() const { return impl_->window != nullptr; }

// Each failure after SDL video has started must stop it again, either directly or through Close,
// since SDL counts the starts.
bool Window::Open(const WindowSettings& settings) {
    if (IsOpen()) {
        error_ = "the window is already open";
        Log::Warning("RENDER: Window::Open called on an open window; ignored");
        return false;
    }
    error_.clear();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("cannot start SDL video (no display?): ") + SDL_GetError();
        return false;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    const int width = std::max(settings.width, 1), height = std::max(settings.height, 1);

    int wanted = std::max(settings.msaaSamples, 0);
    // The probe costs an extra window and context, so it runs only when its answer could change
    // the sample count.
    if (wanted > 0 && !settings.msaaOnSoftwareRenderer) {
        const std::string renderer = ProbeRenderer();
        if (IsSoftwareRenderer(renderer)) {
            Log::Info("RENDER: " + renderer + " draws on the CPU; anti-aliasing off");
            wanted = 0;
        }
    }
    // with anti-aliasing first, then without: some drivers have no multisampled visuals
    std::vector<int> sampleCounts{wanted};
    // A request for 4 samples gives the attempts {4, 0}; a request for 0 gives just {0}.
    if (sampleCounts.front() > 0) sampleCounts.push_back(0);
    std::string lastError;
    for (int samples : sampleCounts) {
        // Must come before SDL_CreateWindow, as the window's pixel format is chosen from these
        // attributes at creation.
        SetContextAttributes(samples);
        impl_->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         width, height, flags);
        if (!impl_->window) {
            lastError = std::string("cannot create the window: ") + SDL_GetError();
            continue;
        }
        impl_->context = SDL_GL_CreateContext(impl_->window);
        if (impl_->context) break;
        lastError = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        // The window goes too, because its pixel format is tied to this sample count. Clearing the
        // pointer also keeps IsOpen false if this was the last attempt.
        SDL_DestroyWindow(impl_->window);
        impl_->window = nullptr;
    }
    if (!impl_->context) {
        error_ = lastError;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    impl_->flags = flags;
    impl_->title = settings.title;
    windowedSize_ = {width, height};
    impl_->fixedSurface = std::string(SDL_GetCurrentVideoDriver()) == "offscreen";
    // epoxy encodes the version as ten times the major plus the minor: 3.3 is 33, and 21 is
    // reported as "2.1".
    if (epoxy_gl_version() < 33) {
        error_ = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                 std::to_string(epoxy_gl_version() % 10);
        // Close leaves error_ alone, so the message set above survives for the caller.
        Close();
        return false;
    }
    SetVSync(settings.vsync);
    SyncScreen();
    Log::Info(std::string("RENDER: window ") + std::to_string(width) + "x" + std::to_string(height) + " on " +
              SDL_GetCurrentVideoDriver() + ", " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", GL " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

void Window::Close() {
    // Returning early when closed keeps SDL_QuitSubSystem to one call per successful Open, and
    // makes repeated calls harmless.
    if (!impl_->window) return;
    // The fence belongs to the context, so it is deleted while that context still exists.
    if (impl_->lastFrame) {
        glDeleteSync(impl_->lastFrame);
        impl_->lastFrame = nullptr;
    }
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    SDL_DestroyWindow(impl_->window);
    impl_->context = nullptr;
    impl_->window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::Size() const {
    glm::ivec2 size{0};
    if (impl_->window) SDL_GetWindowSize(impl_->window, &size.x, &size.y);
    return size;
}

void Window::SetSize(int width, int height) {
    if (!impl_->window || IsFullscreen()) return;
    width = std::max(width, 1);
    height = std::max(height, 1);
    // An unchanged size stops here, which spares the offscreen driver a needless window
    // replacement.
    if (Size() == glm::ivec2(width, height)) return;
    if (impl_->fixedSurface) {
        if (!impl_->ReplaceWindow(width, height, false)) {
            Log::Warning(std::string("RENDER: cannot resize the offscreen window: ") + SDL_GetError());
        }
        SyncScreen();
        return;
    }
    SDL_SetWindowSize(impl_->window, width, height);
    SyncScreen();
}

glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 size{0};
    if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &size.x, &size.y);
    return size;
}

float Window::PixelDensity() const {
    const glm::ivec2 size = Size(), drawable = DrawableSize();
    // For example, a 1080 pixel wide drawable on a 540 unit wide window gives 2. A closed window
    // has zero sizes and gives 1, so callers can divide by the result.
    return size.x > 0 && drawable.x > 0 ? static_cast<float>(drawable.x) / static_cast<float>(size.x) : 1.f;
}

float Window::Dpi() const {
    if (!impl_->window) return DEFAULT_DPI;
    const int display = SDL_GetWindowDisplayIndex(impl_->window);
    float diagonal = 0.f;
    // Written as !(diagonal > 0) so that a NaN is rejected along with zero and negative values.
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0 || !(diagonal > 0.f)) {
        return DEFAULT_DPI;
    }
    return diagonal;
}

bool Window::IsFullscreen() const {
    // SDL's desktop fullscreen flag includes the plain fullscreen bit, so this one test covers
    // both kinds.
    return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool Window::SetFullscreen(bool fullscreen) {
    if (!impl_->window) return false;
    if (impl_->fixedSurface) {
        // Besides saving work, this stops a repeated request for fullscreen from overwriting
        // windowedSize_ with the fullscreen size.
        if (fullscreen == IsFullscreen()) return true;
        const glm::ivec2 size = fullscreen ? Size() : windowedSize_;
        if (fullscreen) windowedSize_ = Size();
        if (!impl_->ReplaceWindow(size.x, size.y, fullscreen)) {
            Log::Warning(std::string("RENDER: cannot switch fullscreen: ") + SDL_GetError());
            return false;
        }
        SyncScreen();
        return true;
    }
    if (SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("RENDER: cannot switch fullscreen: ") + SDL_GetError());
        return false;
    }
    SyncScreen();
    return true;
}

bool Window::SetVSync(bool vsync) {
    if (!impl_->window) return false;
    // adaptive sync first (tears rather than stalls on a late frame), then plain sync
    bool ok = !vsync ? SDL_GL_SetSwapInterval(0) == 0
                     : (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    // Read back rather than assumed, since the driver decides which request took effect. Both -1
    // (adaptive) and 1 count as vsync on.
    impl_->swapInterval = SDL_GL_GetSwapInterval();
    vsync_ = impl_->swapInterval != 0;
    return ok;
}

void Window::SetTitle(const std::string& title) {
    if (impl_->window) SDL_SetWindowTitle(impl_->window, title.c_str());
}

void Window::MakeCurrent() {
    if (impl_->window) SDL_GL_MakeCurrent(impl_->window, impl_->context);
}

void Window::SwapBuffers() {
    if (!impl_->window) return;
    // The order matters: wait for the previous frame's fence, swap, then place a new fence behind
    // this frame's commands. Swapping frame 3 therefore first waits until the GPU has finished
    // frame 2.
    impl_->WaitForLastFrame();
    SDL_GL_SwapWindow(impl_->window);
    impl_->lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    SyncScreen();
}

void Window::SyncScreen() {
    const glm::ivec2 size = DrawableSize();
    // Runs on every swap, so an unchanged size returns before the display queries. A density
    // change at the same drawable size is therefore not passed on.
    if (size == screenSize_) return;
    screenSize_ = size;
    Screen::SetSize(size.x, size.y);
    // the display's density is known only when the system reports it
    float diagonal = 0.f;
    const int display = SDL_GetWindowDisplayIndex(impl_->window);
    const bool known = display >= 0 && SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) == 0 && diagonal > 0.f;
    // Screen gets 0 for an unknown density, whereas Dpi() answers with DEFAULT_DPI.
    Screen::SetDpi(known ? diagonal : 0.f);
}

Image Window::ReadPixels() const {
    if (!impl_->window) return {};
    const glm::ivec2 size = DrawableSize();
    if (size.x <= 0 || size.y <= 0) return {};
    // Four bytes per pixel, so 540x960 takes 2,073,600 bytes. Casting the first factor makes the
    // whole product size_t rather than int.
    std::vector<uint8_t> data(static_cast<size_t>(size.x) * size.y * 4);
    // The caller's GL read state is saved here because a screenshot may be taken in the middle of
    // rendering.
    GLint framebuffer = 0, readBuffer = 0, alignment = 4;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // The buffer has no padding between rows. With an alignment of 8, a row 3 pixels wide would
    // take 16 bytes instead of 12 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    if (framebuffer != 0) glReadBuffer(static_cast<GLenum>(readBuffer));
    // the window is opaque whatever alpha the drawing left behind
    for (size_t i = 3; i < data.size(); i += 4) data[i] = 255;
    // glReadPixels delivers the bottom row first, hence the bottom-up conversion.
    return Image::FromBottomUpRows(size.x, size.y, data.data());
}

bool Window::SaveScreenshotPng(const std::string& path) const {
    const Image image = ReadPixels();
    // Covers both a closed window and a drawable with no area, as ReadPixels returns an empty
    // image for either.
    if (image.IsEmpty()) {
        Log::Error("RENDER: no window to take a screenshot of for " + path);
        return false;
    }
    return image.SavePng(path);
}

void* Window::NativeWindow() const { return impl_->window; }

void* Window::NativeContext() const { return impl_->context; }

} // namespace platform

