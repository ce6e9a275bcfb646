// The tooltip manager of the main window, as the window procedure, the pump and the game loop
// reach it.
#pragma once

#include <windows.h>

class ToolTipManager {
public:
    explicit ToolTipManager(HWND window);
    virtual ~ToolTipManager();
    ToolTipManager(ToolTipManager const&) = delete;
    ToolTipManager& operator=(ToolTipManager const&) = delete;

    // Sees every pumped message; never consumes one.
    virtual void Message_Handler(MSG* message);
    void Activate(bool on);

    HWND Window;
    bool IsActive;
};

// The game's own manager, drawn in the game's style.
class HXToolTip : public ToolTipManager {
public:
    explicit HXToolTip(HWND window) : ToolTipManager(window) {}
};
