#include "charts/ColorChooser.h"

#include <QColorDialog>

#include "charts/ChartPainters.h"

namespace {

ColorChooserFn& Chooser()
{
    static ColorChooserFn chooser;
    return chooser;
}

}  // namespace

std::optional<COLORREF> ChooseColor(QWidget* parent, COLORREF initial)
{
    if (Chooser()) return Chooser()(parent, initial);
    const QColor chosen = QColorDialog::getColor(ColorFromRef(initial), parent);
    if (!chosen.isValid()) return std::nullopt;
    return RefFromColor(chosen);
}

ColorChooserFn SetColorChooser(ColorChooserFn chooser)
{
    ColorChooserFn previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}
