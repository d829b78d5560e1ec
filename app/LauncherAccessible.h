#pragma once
// What a screen reader is told about the main window beyond what Qt finds itself: the window is
// a window named by its caption (not a nameless pane), and controls the window hides are not
// there at all (a hidden movie button is no movie, a switched-off scroll bar scrolls nothing).

// Installs the interfaces once per program; harmless to call again.
void InstallLauncherAccessibility();
