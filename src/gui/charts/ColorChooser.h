#pragma once
// The colour dialog of the charts: the settings dialogs and the result pages' colour cells
// ask through here. Tests install a chooser that answers without a window.
#include <QWidget>

#include <functional>
#include <optional>

#include "platform/Values.h"

using ColorChooserFn = std::function<std::optional<COLORREF>(QWidget* parent, COLORREF initial)>;

// The chosen colour, or nothing when the dialog was cancelled.
std::optional<COLORREF> ChooseColor(QWidget* parent, COLORREF initial);
// Replaces the platform's dialog (nullptr restores it); returns the previous chooser.
ColorChooserFn SetColorChooser(ColorChooserFn chooser);
