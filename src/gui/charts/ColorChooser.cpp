/*
 * Answers a colour request through the installed chooser when there is one and through a modal
 * QColorDialog otherwise; ChooseColor and SetColorChooser share the single function object held in
 * Chooser().
 */
#include "charts/ColorChooser.h"

#include <QColorDialog>

#include "charts/ChartPainters.h"
#include "controls/ScreenFit.h"

namespace {

ColorChooserFn& Chooser()
{
    // Built on first use, so it exists whenever either function is called.
    static ColorChooserFn chooser;
    return chooser;
}

}  // namespace

std::optional<COLORREF> ChooseColor(QWidget* parent, COLORREF initial)
{
    if (Chooser()) return Chooser()(parent, initial);
    QColorDialog dialog(ColorFromRef(initial), parent);
    zgui::KeepDialogOnScreen(&dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid()) return std::nullopt;
    return RefFromColor(chosen);
}

ColorChooserFn SetColorChooser(ColorChooserFn chooser)
{
    ColorChooserFn previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}
