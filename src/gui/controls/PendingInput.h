#pragma once
// What the user typed and has not yet confirmed (with Enter, Tab or a click elsewhere) lives
// only in the box that holds the focus: a text box or an open grid cell editor. Before an
// action that saves, leaves or replaces what the window shows, that pending entry is
// committed through the box's own checks, exactly as if the focus had left it.
class QWidget;

namespace zgui {

// Commits the pending entry of the focused box inside `scope` (any window when null): a text
// box gives up the focus so that its own check and its owner's handler run, then takes it
// back; an open grid cell editor is closed through the cell's rules. False when the entry was
// refused (the box has shown its error and keeps the focus): the caller stops its action.
// True when there was nothing pending or the entry was taken.
bool CommitPendingInput(QWidget* scope);

}  // namespace zgui
