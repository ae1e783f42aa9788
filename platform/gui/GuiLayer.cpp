/*
 * Turns rectangle-based label and button calls into small Dear ImGui windows and runs the ImGui
 * frame around them. Render gathers the enabled drawers of the current world, opens a frame, sets
 * the file-level screen size, drawing flag and window counter, then calls OnGUI on each drawer.
 * Label and Button do nothing unless that flag is set. Initialize has to succeed first, since
 * ProcessEvent and Render return early until then. Work on the layer's own context is bracketed by
 * making it current and putting the previous one back.
 */
#include "platform/gui/GuiLayer.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/gui/Gui.h"

#include <epoxy/gl.h>

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <string>

namespace platform {
namespace {

// The font the overlay is drawn in; sizes scale from its baked size.
constexpr const char* GUI_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float BAKED_SIZE = 32.f;

// Keeps the size of the last drawn frame once Render has returned; zero until a first frame is
// drawn.
Vector2 g_screen{0, 0};
bool g_drawing = false;
int g_widgetId = 0;

// The window scale multiplies the baked size, so with the 32 px font a request for 16 gives 0.5.
// The floor of 0.1 keeps the scale positive for zero or negative sizes.
void SetFontSize(float pixels) { ImGui::SetWindowFontScale(std::max(0.1f, pixels) / BAKED_SIZE); }

// Every element is its own borderless window, so rectangles place them exactly.
bool BeginElement(const GuiRect& rect) {
    // ImGui tracks a held button by its window's id, and the counter restarts each frame, so the
    // third element is "##gui2" every time. A press and its release match only while the elements
    // drawn before it keep their number and order.
    std::string id = "##gui" + std::to_string(g_widgetId++);
    ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y));
    ImGui::SetNextWindowSize(ImVec2(std::max(1.f, rect.width), std::max(1.f, rect.height)));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                             ImGuiWindowFlags_NoNav;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    bool open = ImGui::Begin(id.c_str(), nullptr, flags);
    return open;
}

// Must run even when BeginElement returned false: ImGui wants one End per Begin whatever Begin
// returned, and the two style pushes have to be popped.
void EndElement() {
    ImGui::End();
    ImGui::PopStyleVar(2);
}

} // namespace

Vector2 Gui::ScreenSize() { return g_screen; }

void Gui::Label(const GuiRect& rect, std::string_view text, float fontSize, const Color& color) {
    if (!g_drawing) return;
    if (BeginElement(rect)) {
        SetFontSize(fontSize);
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(color.r, color.g, color.b, color.a));
        // Passing both ends of the range matters because a string_view need not be
        // null-terminated.
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
        ImGui::PopStyleColor();
    }
    EndElement();
}

bool Gui::Button(const GuiRect& rect, std::string_view text, float fontSize) {
    if (!g_drawing) return false;
    bool clicked = false;
    if (BeginElement(rect)) {
        SetFontSize(fontSize);
        std::string label(text);
        clicked = ImGui::Button(label.c_str(), ImVec2(rect.width, rect.height));
    }
    EndElement();
    return clicked;
}

GuiLayer::GuiLayer() = default;

// Both back ends are shut down while their context is still alive and current. They have separate
// flags because SDL may have started when OpenGL did not.
GuiLayer::~GuiLayer() {
    if (!context_) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    if (ready_) ImGui_ImplOpenGL3_Shutdown();
    if (sdlReady_) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous == context_ ? nullptr : previous);
}

bool GuiLayer::Initialize(void* sdlWindow, void* glContext) {
    // A second call repeats the first result, so a failed start is not retried.
    if (context_) return ready_;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // A null name stops ImGui from reading or writing its ini file.
    io.IniFilename = nullptr;
    if (!io.Fonts->AddFontFromFileTTF(GUI_FONT, BAKED_SIZE)) {
        Log::Warning(std::string("GUI: font ") + GUI_FONT + " not found; using the built-in font");
        io.Fonts->AddFontDefault();
    }
    sdlReady_ = ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(sdlWindow), glContext);
    ready_ = sdlReady_ && ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!ready_) Log::Error("GUI: could not start the immediate-mode GUI");
    ImGui::SetCurrentContext(previous);
    return ready_;
}

bool GuiLayer::ProcessEvent(const void* sdlEvent) {
    if (!ready_) return false;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(sdlEvent));
    const SDL_Event* e = static_cast<const SDL_Event*>(sdlEvent);
    // Only button presses and releases are claimed. Other events are still fed to ImGui but
    // answered with false.
    bool wanted = ImGui::GetIO().WantCaptureMouse &&
                  (e->type == SDL_MOUSEBUTTONDOWN || e->type == SDL_MOUSEBUTTONUP);
    ImGui::SetCurrentContext(previous);
    return wanted;
}

void GuiLayer::Render(Vector2 framebufferSize) {
    World* world = World::Current();
    if (!ready_ || !world) return;
    std::vector<GuiBehaviour*> drawers = FindObjectsOfType<GuiBehaviour>();
    drawers.erase(std::remove_if(drawers.begin(), drawers.end(), [](GuiBehaviour* g) { return !g->IsActiveAndEnabled() || !g->DrawsGui(); }),
                  drawers.end());
    if (drawers.empty()) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGui_ImplOpenGL3_NewFrame();
    // the font texture is on the GPU after the first frame: the atlas's own copy can go
    ImGui::GetIO().Fonts->ClearTexData();
    ImGui_ImplSDL2_NewFrame();
    // Replaces the size the SDL back end has just set, so it must come after that call and before
    // ImGui::NewFrame. The scale is 1 because this size is already in framebuffer pixels.
    ImGui::GetIO().DisplaySize = ImVec2(framebufferSize.x, framebufferSize.y);
    ImGui::GetIO().DisplayFramebufferScale = ImVec2(1, 1);
    ImGui::NewFrame();
    g_screen = framebufferSize;
    g_drawing = true;
    g_widgetId = 0;
    for (GuiBehaviour* drawer : drawers) drawer->OnGUI();
    g_drawing = false;
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    ImGui::SetCurrentContext(previous);
}

} // namespace platform
