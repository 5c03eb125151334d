/*
 * Builds a spreadsheet grid on QTableView whose public calls take column before row, both counted
 * from 1, while the model behind it counts from 0. Texts and formats live in the model; the
 * delegate paints and edits them, the two headers draw their own levels, and the selection model
 * asks the owner before the user moves the active cell. What the user types or pastes passes
 * through UserWrite, which respects locks and limits, whereas SetText writes without them. An edit
 * runs from edit, which announces the editor, through the delegate's commit to closeEditor, which
 * asks for consent and then reports the change.
 */
#include "controls/Spread.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <climits>
#include <cmath>
#include <map>
#include <utility>

#include "controls/SpreadModel.h"
#include "platform/Numbers.h"

namespace {

QColor ToQColor(COLORREF c)
{
    return QColor(static_cast<int>(RedOf(c)), static_cast<int>(GreenOf(c)), static_cast<int>(BlueOf(c)));
}

COLORREF ToRef(const QColor& c)
{
    return MakeRgb(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()),
                   static_cast<unsigned>(c.blue()));
}

// Ctrl+Tab (Ctrl+Shift+Tab), which leaves the grid: true forward, false backward; none for
// any other key.
std::optional<bool> LeavingTab(const QKeyEvent* key)
{
    // Qt usually reports Shift+Tab as Key_Backtab, so both key codes have to be tested. Backtab
    // counts as backward by itself, and Tab counts as backward when Shift is held.
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
        !(key->modifiers() & Qt::ControlModifier))
        return std::nullopt;
    return key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
}

// The keys that press a click cell: Space, Enter, F2 and Alt+Down, as they open or press an
// item in Qt's own views.
bool IsCellPressKey(const QKeyEvent* key)
{
    // The Enter key of the number pad carries the keypad modifier; masking it out lets that key
    // pass the test for no modifiers.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2: return mods == Qt::NoModifier;
    case Qt::Key_Down: return mods == Qt::AltModifier;
    default: return false;
    }
}

std::string Utf8(const QString& s)
{
    return s.toStdString();
}

// Space between a cell's border and its text.
constexpr int kTextPadX = 3;
// Enters the fitted row height alone. Painting centres the lines in the row, so these pixels show
// up as space above and below the text.
constexpr int kTextPadY = 2;

// Lays a word-wrapped cell text out in lines of the given width: breaks at word boundaries
// (which fall between any two Japanese characters) and inside a word only when the word alone
// is wider than the line. Returns the height of all lines.
qreal LayOutWrapped(QTextLayout& layout, int width, Qt::Alignment align)
{
    // Just the horizontal part of the alignment goes to the lines; the caller places the block
    // vertically, using the returned height.
    QTextOption option(align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0.0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A column narrower than its text padding gives a width of zero or less, so a line gets at
        // least one pixel.
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0.0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// The flag takes effect in text and static cells alone; a number, check or list cell stays on one
// line even with WordWrap set. Painting and FitRowHeights both ask here, so a row is made taller
// for just those cells that are drawn wrapped.
bool WrapsText(const SEffectiveFormat& f)
{
    return f.WordWrap && (f.Type == CSpread7::TypeText || f.Type == CSpread7::TypeStatic);
}

// Header row/column -1000 and 0 alike.
bool IsHeader(int n)
{
    return n == 0 || n == CSpread7::kHeader;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Header with several levels and spans.

class CSpreadHeader final : public QHeaderView {
public:
    CSpreadHeader(Qt::Orientation o, QWidget* parent) : QHeaderView(o, parent)
    {
        // A header view created by hand is not clickable, and without this the press and click
        // signals the grid connects to would not come.
        setSectionsClickable(true);
        setHighlightSections(false);
    }

    // Header rows of the column header, or header columns of the row header. The grid's setters
    // keep it at 1 or more. The last level, Levels - 1, lies next to the cells and carries the
    // automatic letters or numbers.
    int Levels = 1;
    std::map<std::pair<int, int>, QString> Texts;  // (section, level) -> text, both 0-based
    struct SSpan {
        int Section, Level, Sections, Levels;
    };
    // Section and Level are 0-based. Painting takes the first span that covers a position, so
    // where two overlap the one added earlier wins.
    std::vector<SSpan> Spans;

    QString TextOf(int section, int level) const
    {
        // A stored text wins even when it is empty, which is how an automatic label can be
        // blanked. Without one, the innermost level shows its number or letters and the outer
        // levels stay empty.
        auto it = Texts.find({section, level});
        if (it != Texts.end()) return it->second;
        if (level != Levels - 1) return QString();
        if (orientation() == Qt::Vertical) return QString::number(section + 1);
        // Column letters A, B, ..., Z, AA, ...
        QString s;
        // There is no zero digit in this count, hence the n - 1. Section 27 gives n = 28: 27 % 26
        // = 1 puts down B, then n = 27 / 26 = 1 puts A before it, giving AB.
        for (int n = section + 1; n > 0; n = (n - 1) / 26) s.prepend(QChar(u'A' + (n - 1) % 26));
        return s;
    }

    QSize sizeHint() const override
    {
        // The table view sizes its headers from this hint, so a change of levels or of row header
        // texts shows after updateGeometries has asked again.
        QSize s = QHeaderView::sizeHint();
        const QFontMetrics fm(font());
        if (orientation() == Qt::Horizontal) {
            s.setHeight(Levels * (fm.height() + 8));
        } else {
            int width = 0;
            for (int level = 0; level < Levels; ++level) width += LevelWidth(level);
            s.setWidth(width);
        }
        return s;
    }

    int LevelWidth(int level) const
    {
        const QFontMetrics fm(font());
        // Four digits and a margin are the least width, so short row numbers do not make the
        // header jump as rows are added.
        int w = fm.horizontalAdvance(QStringLiteral("0000")) + 10;
        for (const auto& [key, text] : Texts) {
            if (key.second != level) continue;
            bool spanned = false;
            // A text that spans several levels has more room than this one column, so it must not
            // widen it.
            for (const SSpan& sp : Spans)
                if (sp.Section == key.first && sp.Level == level && sp.Levels > 1) spanned = true;
            if (!spanned) w = std::max(w, fm.horizontalAdvance(text) + 10);
        }
        // The automatic row numbers are not in Texts. The largest of them is count(), so its width
        // covers the others.
        if (orientation() == Qt::Vertical && level == Levels - 1 && count() > 0)
            w = std::max(w, fm.horizontalAdvance(QString::number(count())) + 10);
        return w;
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int section) const override
    {
        p->save();
        // A section draws the whole of a span that covers it, but clipped to its own strip. The
        // strips of neighbouring sections together show one cell with its text centred over the
        // full span.
        p->setClipRect(rect);
        const bool horizontal = orientation() == Qt::Horizontal;
        const int levelExtent = horizontal ? rect.height() / std::max(1, Levels) : 0;
        // Holds Levels + 1 boundaries, so that level l reaches from entry l to entry l + 1.
        std::vector<int> levelStart(static_cast<std::size_t>(Levels) + 1, 0);
        for (int l = 0; l < Levels; ++l) {
            levelStart[static_cast<std::size_t>(l) + 1] =
                levelStart[static_cast<std::size_t>(l)] + (horizontal ? levelExtent : LevelWidth(l));
        }
        // The last boundary goes to the edge of the header, which takes up the remainder of the
        // division. With a height of 50 and 3 levels the boundaries are 0, 16, 32 and 50.
        if (!horizontal) levelStart[static_cast<std::size_t>(Levels)] = rect.width();
        else levelStart[static_cast<std::size_t>(Levels)] = rect.height();

        for (int level = 0; level < Levels; ++level) {
            // The cell covering (section, level): its own or a span's.
            int first = section, firstLevel = level, sections = 1, levels = 1;
            bool covered = false;
            for (const SSpan& sp : Spans) {
                if (section >= sp.Section && section < sp.Section + sp.Sections && level >= sp.Level &&
                    level < sp.Level + sp.Levels) {
                    first = sp.Section;
                    firstLevel = sp.Level;
                    sections = sp.Sections;
                    levels = sp.Levels;
                    covered = true;
                    break;
                }
            }
            if (covered && level != firstLevel) continue;  // drawn with its first level
            // Start of the span's first section, which may lie before this section and even
            // outside the view; the clip cuts off what does not belong here.
            const int from = sectionViewportPosition(first);
            int extent = 0;
            // Stops at the last existing section, so a span may be declared wider than the grid is
            // at present.
            for (int s = first; s < first + sections && s < count(); ++s) extent += sectionSize(s);
            const int a = levelStart[static_cast<std::size_t>(firstLevel)];
            const int b = levelStart[static_cast<std::size_t>(std::min(Levels, firstLevel + levels))];
            const QRect cell = horizontal ? QRect(from, a, extent, b - a) : QRect(a, from, b - a, extent);
            p->fillRect(cell, palette().color(QPalette::Button));
            p->setPen(palette().color(QPalette::Mid));
            p->drawRect(cell.adjusted(0, 0, -1, -1));
            p->setPen(palette().color(QPalette::ButtonText));
            p->drawText(cell.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextWordWrap, TextOf(first, firstLevel));
        }
        p->restore();
    }
};

// ---------------------------------------------------------------------------------------------
// Editors and check boxes.

class CSpreadDelegate final : public QStyledItemDelegate {
public:
    explicit CSpreadDelegate(CSpread7* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const SEffectiveFormat f = m_grid->m_model->Format(index.row(), index.column());
        if (f.Type == CSpread7::TypeList) {
            // The combo box is not editable, so the user can pick an item but not type another
            // text.
            auto* combo = new QComboBox(parent);
            if (f.Items != nullptr) combo->addItems(*f.Items);
            return combo;
        }
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        if (f.Type == CSpread7::TypeNumber) {
            line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Every part of the pattern is optional, so a half-typed number such as "-" or "1e"
            // passes here. The full parse and the range test come with the commit, in Accepts.
            line->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[-+]?[0-9]*\\.?[0-9]*([eE][-+]?[0-9]*)?")), line));
        }
        return line;
    }

    // Ctrl+Tab (Ctrl+Shift+Tab) leaves the grid from a cell editor too: the cell is
    // committed and the focus goes on to the next (previous) control.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor != nullptr && event->type() == QEvent::KeyPress) {
            if (const std::optional<bool> forward = LeavingTab(static_cast<QKeyEvent*>(event))) {
                // The commit has to come first: it runs setModelData, which sets m_editChanged,
                // and closeEditor reads that flag to decide whether a change is reported. The
                // focus moves on last, once the editor is closed.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_grid->LeaveByTab(*forward);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = m_grid->m_model->RawText(index.row(), index.column());
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // A text that is not among the items gives index -1, and the combo box then opens with
            // nothing chosen.
            combo->setCurrentIndex(combo->findText(text));
            return;
        }
        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        QString text;
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // No choice commits as an empty text, which Accepts allows in a list cell.
            text = combo->currentIndex() >= 0 ? combo->currentText() : QString();
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            text = line->text();
        }
        // UserWrite stands before the || so that it always runs. The flag collects over several
        // commits of one edit and is read and cleared in closeEditor.
        m_grid->m_editChanged = m_grid->UserWrite(index.column() + 1, index.row() + 1, text) || m_grid->m_editChanged;
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const SEffectiveFormat f = m_grid->m_model->Format(index.row(), index.column());
        QStyleOptionViewItem opt(option);
        // Fills in the display text and font, but the base class's paint is not called:
        // background, selection, frame and content are all drawn below.
        initStyleOption(&opt, index);
        // The cell's own background shows through the selection as a tint.
        p->fillRect(opt.rect, index.data(Qt::BackgroundRole).value<QBrush>());
        if (opt.state & QStyle::State_Selected) {
            QColor tint = opt.palette.color(QPalette::Highlight);
            tint.setAlpha(70);
            p->fillRect(opt.rect, tint);
        }
        // The active cell carries a frame: bold while the grid has the focus, so that only the
        // grid the keys go to shows one; a faint one otherwise.
        struct SActiveFrame {
            QPainter* p;
            QRect r;
            bool on;
            bool focused;
            // Drawing in the destructor puts the frame on top of the content whichever way paint
            // returns, the early return of a check cell included.
            ~SActiveFrame()
            {
                if (!on) return;
                p->save();
                p->setBrush(Qt::NoBrush);
                if (focused) {
                    p->setPen(QPen(QColor(0, 0, 0), 2));
                    p->drawRect(QRectF(r).adjusted(1, 1, -1, -1));
                } else {
                    p->setPen(QPen(QColor(160, 160, 160), 1));
                    p->drawRect(r.adjusted(0, 0, -1, -1));
                }
                p->restore();
            }
        } frame{p, opt.rect, m_grid->currentIndex() == index, m_grid->hasFocus()};
        if (f.Type == CSpread7::TypeCheck) {
            // The box is at most 13 pixels wide and shrinks with a smaller cell, staying square.
            const int side = std::min({opt.rect.width(), opt.rect.height(), 13}) ;
            const QRect box(opt.rect.center().x() - side / 2, opt.rect.center().y() - side / 2, side, side);
            p->save();
            p->setPen(QColor(60, 60, 60));
            p->setBrush(f.Locked ? QColor(230, 230, 230) : QColor(Qt::white));
            p->drawRect(box.adjusted(0, 0, -1, -1));
            // Just the stored text "1" is a tick; an empty cell and "0" look the same.
            if (m_grid->m_model->RawText(index.row(), index.column()) == QStringLiteral("1")) {
                p->setRenderHint(QPainter::Antialiasing, true);
                p->setPen(QPen(QColor(20, 20, 20), 2));
                const QRectF b = QRectF(box).adjusted(2.5, 2.5, -2.5, -2.5);
                p->drawPolyline(QPolygonF({QPointF(b.left(), b.center().y()), QPointF(b.left() + b.width() * 0.4, b.bottom()),
                                           QPointF(b.right(), b.top())}));
            }
            p->restore();
            return;
        }
        p->save();
        p->setPen(index.data(Qt::ForegroundRole).value<QBrush>().color());
        const Qt::Alignment align = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        const QRect textRect = opt.rect.adjusted(kTextPadX, 0, -kTextPadX, 0);
        if (WrapsText(f)) {
            QTextLayout layout(opt.text, opt.font);
            const qreal height = LayOutWrapped(layout, textRect.width(), align);
            // Text taller than the row starts above it: in a row of 20 pixels, 50 pixels of lines
            // begin 15 pixels higher. The clip keeps them out of the neighbouring cells.
            p->setClipRect(opt.rect);
            layout.draw(p, QPointF(textRect.left(), textRect.top() + (textRect.height() - height) / 2.0));
        } else {
            p->drawText(textRect, static_cast<int>(align), opt.text);
        }
        if (f.Type == CSpread7::TypeList && !f.Locked) {
            // A small arrow marks a list cell.
            const QRect r = opt.rect;
            const QPointF tip(r.right() - 6, r.center().y() + 2);
            p->setRenderHint(QPainter::Antialiasing, true);
            p->setBrush(QColor(90, 90, 90));
            p->setPen(Qt::NoPen);
            p->drawPolygon(QPolygonF({tip, tip + QPointF(-4, -4), tip + QPointF(4, -4)}));
        }
        p->restore();
    }

private:
    CSpread7* m_grid;
};

// ---------------------------------------------------------------------------------------------
// The active cell moves only with the owner's consent when the user moves it.

class CSpreadSelectionModel final : public QItemSelectionModel {
public:
    CSpreadSelectionModel(QAbstractItemModel* model, CSpread7* grid) : QItemSelectionModel(model, grid), m_grid(grid) {}

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        const QModelIndex now = currentIndex();
        // The owner is asked when the grid is handling user input and the move leads from one
        // existing cell to a different one. Moves by the program outside such handling, and the
        // first activation of a cell, go through unasked.
        if (m_grid->UserActing() && now.isValid() && index.isValid() && index != now) {
            bool cancel = false;
            emit m_grid->LeaveCell(now.column() + 1, now.row() + 1, index.column() + 1, index.row() + 1, &cancel);
            // Returning before the base call leaves the active cell where it was and also drops
            // the selection change that came with this call. Code that must know whether the move
            // took place compares currentIndex afterwards, as SelectHeaderRange does.
            if (cancel) return;
        }
        QItemSelectionModel::setCurrentIndex(index, command);
    }

private:
    CSpread7* m_grid;
};

// ---------------------------------------------------------------------------------------------

namespace {
// Counts the user's hand on the grid for the duration of an event.
struct SUserScope {
    // A count and not a flag, because the handlers nest: closing an editor may happen inside a key
    // press, and the inner scope must not end the outer one.
    explicit SUserScope(int& n) : m_n(n) { ++m_n; }
    ~SUserScope() { --m_n; }
    int& m_n;
};
}  // namespace

CSpread7::CSpread7(QWidget* parent) : QTableView(parent)
{
    m_model = new CSpreadModel(this);
    setModel(m_model);
    // Must follow setModel, which installs a plain selection model of its own; this one replaces
    // it and adds the question to the owner.
    setSelectionModel(new CSpreadSelectionModel(m_model, this));
    setItemDelegate(new CSpreadDelegate(this));
    m_colHeader = new CSpreadHeader(Qt::Horizontal, this);
    m_rowHeader = new CSpreadHeader(Qt::Vertical, this);
    setHorizontalHeader(m_colHeader);
    setVerticalHeader(m_rowHeader);
    // The user cannot drag row heights; they are set by SetRowHeight and FitRowHeights.
    m_rowHeader->setSectionResizeMode(QHeaderView::Fixed);
    m_rowHeader->setDefaultSectionSize(QFontMetrics(font()).height() + 6);
    m_colHeader->setDefaultSectionSize(80);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(false);
    setWordWrap(false);
    m_grayArea = ToRef(palette().color(QPalette::Base));
    // Whole rows and columns are chosen on the headers: press, Shift+press and drag.
    for (CSpreadHeader* header : {m_rowHeader, m_colHeader}) {
        // The table view has its own selection wired to these two signals. It is cut so that
        // SelectHeaderRange alone decides what a header press selects and can respect a refused
        // move.
        disconnect(header, &QHeaderView::sectionPressed, this, nullptr);
        disconnect(header, &QHeaderView::sectionEntered, this, nullptr);
        const bool rows = header == m_rowHeader;
        connect(header, &QHeaderView::sectionPressed, this, [this, rows](int section) {
            // A plain press sets a new anchor, and Shift+press keeps the old one. Pressing section
            // 3, then Shift+pressing 7 selects 3 to 7, and Shift+pressing 5 after that selects 3
            // to 5. A negative anchor means that there is none yet.
            if (!(QApplication::keyboardModifiers() & Qt::ShiftModifier) || m_headerAnchor < 0) m_headerAnchor = section;
            SelectHeaderRange(rows, m_headerAnchor, section);
        });
        connect(header, &QHeaderView::sectionEntered, this, [this, rows](int section) {
            if (m_headerAnchor >= 0 && QApplication::mouseButtons() & Qt::LeftButton)
                SelectHeaderRange(rows, m_headerAnchor, section);
        });
    }
    // A click on a header is reported with 0 for the row, or for the column in the case of the row
    // header.
    connect(m_colHeader, &QHeaderView::sectionClicked, this, [this](int section) { emit Click(section + 1, 0); });
    connect(m_rowHeader, &QHeaderView::sectionClicked, this, [this](int section) { emit Click(0, section + 1); });
    // The button in the top-left corner belongs to the table view; its painting is taken over in
    // eventFilter to show the corner text.
    if (auto* corner = findChild<QAbstractButton*>()) corner->installEventFilter(this);
    // Rows of word-wrapped cells follow their texts and their columns' widths.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        // The flag spares grids without wrapped cells the measuring of texts on each data change.
        if (m_wordWrapUsed) FitRowHeights(from.row(), to.row());
    });
    connect(m_colHeader, &QHeaderView::sectionResized, this, [this] {
        if (m_wordWrapUsed) FitRowHeights(0, MaxRows() - 1);
    });
    SetMaxCols(4);
    SetMaxRows(10);
}

CSpread7::~CSpread7() = default;

void CSpread7::SetMaxRows(int rows)
{
    m_model->SetRows(rows);
    EnsureActiveCell();
}

// Run after the number of rows or columns or the row source is set, as the grid may then have
// gained its first cell or lost its active one. NoUpdate makes the cell active without selecting
// it, and SelectedBlock then falls back on the active cell.
void CSpread7::EnsureActiveCell()
{
    // As in any spreadsheet, some cell is always active: (1, 1) to begin with.
    if (!currentIndex().isValid() && MaxRows() > 0 && MaxCols() > 0)
        selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::NoUpdate);
}

bool CSpread7::AnyGrowing()
{
    return CSpreadModel::AnyGrowing();
}

int CSpread7::MaxRows() const
{
    return m_model->Rows();
}

void CSpread7::SetMaxCols(int cols)
{
    m_model->SetCols(cols);
    EnsureActiveCell();
}

int CSpread7::MaxCols() const
{
    return m_model->Cols();
}

int CSpread7::DataRowCount() const
{
    return m_model->LastDataRow();
}

void CSpread7::SetRowSource(std::shared_ptr<ISpreadRowSource> source)
{
    m_model->SetSource(std::move(source));
    EnsureActiveCell();
}

void CSpread7::RowSourceChanged()
{
    m_model->ChangedAll();
}

QString CSpread7::Text(int col, int row) const
{
    if (IsHeader(row) && IsHeader(col)) return m_corner;
    // For a header the text of the innermost level is meant, the one next to the cells; outer
    // levels are reached through ColHeaderText and RowHeaderText.
    if (IsHeader(row)) return ColHeaderText(col, m_colHeader->Levels);
    if (IsHeader(col)) return RowHeaderText(row, m_rowHeader->Levels);
    const QString& raw = m_model->RawText(row - 1, col - 1);
    // A check cell reads "1" or "0", never empty.
    if (m_model->Format(row - 1, col - 1).Type == TypeCheck)
        return raw == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("0");
    return raw;
}

// The program's way to write: it does not look at the lock, the number range or the list items,
// and it emits no Change. User input goes through UserWrite instead.
void CSpread7::SetText(int col, int row, const QString& text)
{
    if (IsHeader(row) && IsHeader(col)) {
        SetCornerText(text);
        return;
    }
    if (IsHeader(row)) {
        SetColHeaderText(col, text, m_colHeader->Levels);
        return;
    }
    if (IsHeader(col)) {
        SetRowHeaderText(row, text, m_rowHeader->Levels);
        return;
    }
    const int r = row - 1, c = col - 1;
    // A write outside the grid is dropped without notice, so the grid has to be given its size
    // before it is filled.
    if (r < 0 || r >= MaxRows() || c < 0 || c >= MaxCols()) return;
    const SEffectiveFormat f = m_model->Format(r, c);
    QString stored = text;
    if (f.Type == TypeNumber) {
        double value = 0.0;
        const std::string s = Utf8(text);
        // Blank text and text that is no number both empty the cell; a number is stored as text
        // with the cell's decimals, negative decimals counting as 0.
        if (text.trimmed().isEmpty() || !zplat::ParseDouble(s, value)) {
            stored.clear();
        } else {
            stored = QString::fromStdString(zplat::FormatFixed(value, std::max(0, f.Decimals)));
        }
    } else if (f.Type == TypeCheck) {
        // An empty text stays empty in the store, although Text reads it back as "0". Any other
        // text than "1" becomes "0".
        stored = text == QStringLiteral("1") ? QStringLiteral("1") : (text.isEmpty() ? QString() : QStringLiteral("0"));
    }
    m_model->SetRawText(r, c, stored);
}

QString CSpread7::Value(int col, int row) const
{
    return Text(col, row);
}

void CSpread7::SetValue(int col, int row, const QString& value)
{
    SetText(col, row, value);
}

int CSpread7::ListIndex(int col, int row) const
{
    const SEffectiveFormat f = m_model->Format(row - 1, col - 1);
    if (f.Items == nullptr) return -1;
    // The result is -1 both for a cell without items and for a text that is not among them, the
    // empty text usually included.
    return static_cast<int>(f.Items->indexOf(Text(col, row)));
}

void CSpread7::SetListIndex(int col, int row, int index)
{
    const SEffectiveFormat f = m_model->Format(row - 1, col - 1);
    // An index outside the list empties the cell, so -1 from ListIndex can be passed back to mean
    // no choice.
    if (f.Items == nullptr || index < 0 || index >= f.Items->size()) {
        SetText(col, row, QString());
        return;
    }
    SetText(col, row, f.Items->at(index));
}

namespace {
// 1-based block to 0-based bounds with -1 kept for "all".
void Bounds(const SSpreadBlock& b, int& c1, int& r1, int& c2, int& r2)
{
    // The two corners may come in either order: Col 5 with Col2 2 gives 1 to 4. A negative Col
    // makes both column bounds -1 whatever Col2 holds, and rows are treated the same way on their
    // own.
    c1 = b.Col < 0 ? -1 : std::min(b.Col, b.Col2) - 1;
    c2 = b.Col < 0 ? -1 : std::max(b.Col, b.Col2) - 1;
    r1 = b.Row < 0 ? -1 : std::min(b.Row, b.Row2) - 1;
    r2 = b.Row < 0 ? -1 : std::max(b.Row, b.Row2) - 1;
}
}  // namespace

void CSpread7::SetCellType(const SSpreadBlock& block, int type)
{
    int c1, r1, c2, r2;
    Bounds(block, c1, r1, c2, r2);
    // As in the setters that follow, the function passed in touches just the fields it is about
    // and leaves the rest of the cell format as it finds it.
    m_model->EditFormat(c1, r1, c2, r2, [type](SCellFormat& f) { f.Type = type; });
}

void CSpread7::SetNumberFormat(const SSpreadBlock& block, double lowest, double highest, int decimals)
{
    int c1, r1, c2, r2;
    Bounds(block, c1, r1, c2, r2);
    // The limits are applied when the user types or pastes. Texts already in the cells are not
    // tested again here, and SetText does not look at the limits.
    m_model->EditFormat(c1, r1, c2, r2, [&](SCellFormat& f) {
        f.Type = TypeNumber;
        f.Lowest = lowest;
        f.Highest = highest;
        f.Decimals = decimals;
    });
}

void CSpread7::SetListItems(const SSpreadBlock& block, const QStringList& items)
{
    int c1, r1, c2, r2;
    Bounds(block, c1, r1, c2, r2);
    m_model->EditFormat(c1, r1, c2, r2, [&](SCellFormat& f) {
        f.Type = TypeList;
        f.Items = items;
    });
}

void CSpread7::SetBackColor(const SSpreadBlock& block, COLORREF color)
{
    int c1, r1, c2, r2;
    Bounds(block, c1, r1, c2, r2);
    m_model->EditFormat(c1, r1, c2, r2, [color](SCellFormat& f) { f.Back = color; });
}

void CSpread7::SetForeColor(const SSpreadBlock& block, COLORREF color)
{
    int c1, r1, c2, r2;
    Bounds(block, c1, r1, c2, r2);
    m_model->EditFormat(c1, r1, c2, r2, [color](SCellFormat& f) { f.Fore = color; });
}

void CSpread7::SetLock(const SSpreadBlock& block, bool locked)
{
    int c1, r1, c2, r2;
    Bounds(block, c1, r1, c2, r2);
    m_model->EditFormat(c1, r1, c2, r2, [locked](SCellFormat& f) { f.Locked = locked; });
}

int CSpread7::CellType(int col, int row) const
{
    return m_model->Format(row - 1, col - 1).Type;
}

COLORREF CSpread7::BackColor(int col, int row) const
{
    // Asks the model for the colour and not the format for its Back field, because this role is
    // also what the delegate fills the cell with.
    const QBrush b = m_model->data(m_model->index(row - 1, col - 1), Qt::BackgroundRole).value<QBrush>();
    return ToRef(b.color());
}

COLORREF CSpread7::ForeColor(int col, int row) const
{
    const QBrush b = m_model->data(m_model->index(row - 1, col - 1), Qt::ForegroundRole).value<QBrush>();
    return ToRef(b.color());
}

bool CSpread7::Locked(int col, int row) const
{
    return m_model->Format(row - 1, col - 1).Locked;
}

int CSpread7::Decimals(int col, int row) const
{
    return m_model->Format(row - 1, col - 1).Decimals;
}

void CSpread7::SetWordWrap(const SSpreadBlock& block, bool wrap)
{
    int c1, r1, c2, r2;
    Bounds(block, c1, r1, c2, r2);
    m_model->EditFormat(c1, r1, c2, r2, [wrap](SCellFormat& f) { f.WordWrap = wrap; });
    // Once set, the flag stays set, even when wrapping is later switched off for a block. The
    // heights are fitted in that case too, so that rows without wrapped text return to the default
    // height.
    m_wordWrapUsed = m_wordWrapUsed || wrap;
    FitRowHeights(0, MaxRows() - 1);
}

void CSpread7::SetClickCells(const SSpreadBlock& block)
{
    // Stored as 0-based bounds with -1 for all, unlike the 1-based blocks of the interface. Blocks
    // add up over several calls. A block with Col 2 and Row -1 is kept as Col 1 and Row -1, and
    // IsClickCell then finds column 2 in every row.
    SSpreadBlock b;
    Bounds(block, b.Col, b.Row, b.Col2, b.Row2);
    m_clickCells.push_back(b);
}

bool CSpread7::IsClickCell(int col, int row) const
{
    const int c = col - 1, r = row - 1;
    for (const SSpreadBlock& b : m_clickCells)
        if ((b.Col < 0 || (c >= b.Col && c <= b.Col2)) && (b.Row < 0 || (r >= b.Row && r <= b.Row2))) return true;
    return false;
}

bool CSpread7::WordWrap(int col, int row) const
{
    return m_model->Format(row - 1, col - 1).WordWrap;
}

void CSpread7::FitRowHeights(int firstRow, int lastRow)
{
    const int base = m_rowHeader->defaultSectionSize();
    // Clamping lets callers pass more than the grid holds. In a grid without rows the last row
    // becomes -1 and the loop does not run.
    firstRow = std::max(0, firstRow);
    lastRow = std::min(MaxRows() - 1, lastRow);
    for (int r = firstRow; r <= lastRow; ++r) {
        int height = base;
        for (int c = 0; c < MaxCols(); ++c) {
            const SEffectiveFormat f = m_model->Format(r, c);
            const QString& text = m_model->RawText(r, c);
            if (!WrapsText(f) || text.isEmpty()) continue;
            QTextLayout layout(text, font());
            const qreal lines = LayOutWrapped(layout, columnWidth(c) - 2 * kTextPadX, Qt::AlignLeft);
            height = std::max(height, zplat::ClampToInt(std::ceil(lines)) + 2 * kTextPadY);
        }
        // Setting a height makes the view lay itself out again, so rows that already fit are left
        // alone.
        if (rowHeight(r) != height) setRowHeight(r, height);
    }
}

void CSpread7::SetLockBackColor(COLORREF color)
{
    m_model->LockBack = color;
    m_model->HasLockBack = true;
    m_model->ChangedAll();
}

void CSpread7::SetGrayAreaBackColor(COLORREF color)
{
    m_grayArea = color;
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, ToQColor(color));
    pal.setColor(QPalette::Window, ToQColor(color));
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
    viewport()->update();
}

void CSpread7::SetColHeaderRows(int levels)
{
    // Texts keep the level number they were given. A text set while there was one level stays at
    // level 1 when a second is added, and the new innermost level shows the automatic letters. The
    // number of levels is therefore best set before SetText writes to a header.
    m_colHeader->Levels = std::max(1, levels);
    m_colHeader->updateGeometry();
    updateGeometries();
    m_colHeader->viewport()->update();
}

void CSpread7::SetRowHeaderCols(int levels)
{
    m_rowHeader->Levels = std::max(1, levels);
    m_rowHeader->updateGeometry();
    updateGeometries();
    m_rowHeader->viewport()->update();
}

void CSpread7::SetColHeaderText(int col, const QString& text, int level)
{
    m_colHeader->Texts[{col - 1, level - 1}] = text;
    m_colHeader->viewport()->update();
}

void CSpread7::SetRowHeaderText(int row, const QString& text, int level)
{
    m_rowHeader->Texts[{row - 1, level - 1}] = text;
    // The width of the row header follows from its texts, so the layout is asked for again; the
    // height of the column header depends just on the font and the number of levels, and there a
    // repaint is enough.
    updateGeometries();
    m_rowHeader->viewport()->update();
}

QString CSpread7::ColHeaderText(int col, int level) const
{
    return m_colHeader->TextOf(col - 1, level - 1);
}

QString CSpread7::RowHeaderText(int row, int level) const
{
    return m_rowHeader->TextOf(row - 1, level - 1);
}

void CSpread7::SpanColHeader(int col, int level, int cols, int levels)
{
    // SpanColHeader(2, 1, 3, 1) is kept as section 1, level 0, 3 sections, 1 level: columns 2 to 4
    // share one cell at the top level. It shows the text of its first column and first level, so
    // that is where the text must be set.
    m_colHeader->Spans.push_back({col - 1, level - 1, std::max(1, cols), std::max(1, levels)});
    m_colHeader->viewport()->update();
}

void CSpread7::SpanRowHeader(int row, int level, int rows, int levels)
{
    m_rowHeader->Spans.push_back({row - 1, level - 1, std::max(1, rows), std::max(1, levels)});
    m_rowHeader->viewport()->update();
}

void CSpread7::SetCornerText(const QString& text)
{
    m_corner = text;
    if (auto* corner = findChild<QAbstractButton*>()) corner->update();
}

void CSpread7::SetColHeaderVisible(bool visible)
{
    m_colHeader->setVisible(visible);
}

void CSpread7::SetRowHeaderVisible(bool visible)
{
    m_rowHeader->setVisible(visible);
}

void CSpread7::SetColWidth(int col, int pixels)
{
    setColumnWidth(col - 1, pixels);
}

void CSpread7::SetColStretch(int col)
{
    // Qt keeps the resize mode per existing section, so the column has to be there already: call
    // this after SetMaxCols.
    if (col < 1 || col > MaxCols()) return;
    m_colHeader->setSectionResizeMode(col - 1, QHeaderView::Stretch);
}

void CSpread7::SetRowHeight(int row, int pixels)
{
    // The height lasts until FitRowHeights next covers this row, which sets it to the default or
    // to what wrapped texts need.
    setRowHeight(row - 1, pixels);
}

void CSpread7::AddCellSpan(int col, int row, int cols, int rows)
{
    setSpan(row - 1, col - 1, std::max(1, rows), std::max(1, cols));
}

void CSpread7::updateGeometries()
{
    // A new row count can move the row header's offset after the window last painted it (the
    // end of a longer wave stays in view): the header's old picture, shifted, would then put
    // numbers beside the wrong rows. Its visible numbers are few: draw them again.
    QTableView::updateGeometries();
    verticalHeader()->viewport()->update();
}

void CSpread7::SetRedraw(bool redraw)
{
    // A switch and not a count: a second call with the same value does nothing, and one
    // SetRedraw(true) ends the suspension however often it was asked for. Code that suspends
    // drawing for a while has to restore the state it found, as PasteText does.
    if (redraw == m_redraw) return;
    m_redraw = redraw;
    m_model->Silent = !redraw;
    setUpdatesEnabled(redraw);
    if (redraw) {
        // Makes up in one go for the cells that changed while the model's Silent flag was on.
        m_model->ChangedAll();
        viewport()->update();
    }
}

bool CSpread7::EditMode() const
{
    return state() == QAbstractItemView::EditingState;
}

void CSpread7::SetEditMode(bool editing)
{
    if (!editing) {
        // While the owner is being told that an editor is about to open, there is no editor to
        // close yet. Switching edit mode off at that moment is the owner's refusal, which edit
        // picks up when the signal returns.
        if (m_inOpenNotification) {
            m_editVeto = true;
            return;
        }
        if (state() == QAbstractItemView::EditingState) {
            if (QWidget* editor = indexWidget(currentIndex())) {
                // Commit before close, since closeEditor reports the change on the strength of the
                // flag that the commit sets.
                commitData(editor);
                closeEditor(editor, QAbstractItemDelegate::NoHint);
            }
        }
        return;
    }
    if (state() != QAbstractItemView::EditingState && currentIndex().isValid())
        QTableView::edit(currentIndex(), AllEditTriggers, nullptr);
}

bool CSpread7::CommitEdit()
{
    if (state() != QAbstractItemView::EditingState) return true;
    // Cleared first, because earlier typing or pasting may have left it set. Closing the editor
    // below runs UserWrite, which sets it again when the text is not accepted.
    m_writeRefused = false;
    SetEditMode(false);
    // False means that the typed text was not accepted and the cell kept its old one. A change the
    // owner turns down through ChangeAsked does not count as refused here. With no editor open the
    // answer is true.
    return !std::exchange(m_writeRefused, false);
}

void CSpread7::Activate(int col, int row)
{
    // A cell outside the grid is ignored, and the active cell and the selection stay as they are.
    if (col < 1 || row < 1 || col > MaxCols() || row > MaxRows()) return;
    const QModelIndex index = m_model->index(row - 1, col - 1);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

int CSpread7::ActiveCol() const
{
    return currentIndex().isValid() ? currentIndex().column() + 1 : 0;
}

int CSpread7::ActiveRow() const
{
    return currentIndex().isValid() ? currentIndex().row() + 1 : 0;
}

SSpreadBlock CSpread7::SelectedBlock() const
{
    const QItemSelection sel = selectionModel()->selection();
    // Without a selection the active cell stands in for it; without an active cell all four bounds
    // are 0, which callers recognise as less than 1.
    if (sel.isEmpty()) {
        const int c = ActiveCol(), r = ActiveRow();
        return SSpreadBlock{c, r, c, r};
    }
    // One block: the bounds of all ranges the selection model keeps for it.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (const QItemSelectionRange& range : sel) {
        left = std::min(left, range.left());
        top = std::min(top, range.top());
        right = std::max(right, range.right());
        bottom = std::max(bottom, range.bottom());
    }
    SSpreadBlock b{left + 1, top + 1, right + 1, bottom + 1};
    // A side that is covered completely is reported as -1. In a grid of 4 columns and 10 rows,
    // rows 3 to 5 chosen on the header give Col -1 and Row 3 to 5. In a grid with one column any
    // selection gives Col -1, so code that walks cells uses SelectedCells.
    const bool allCols = left == 0 && right == MaxCols() - 1;
    const bool allRows = top == 0 && bottom == MaxRows() - 1;
    if (allCols) b.Col = b.Col2 = -1;
    if (allRows) b.Row = b.Row2 = -1;
    return b;
}

void CSpread7::SetSelection(int col, int row, int col2, int row2)
{
    if (MaxRows() == 0 || MaxCols() == 0) return;
    // Corners may come in either order and are drawn into the grid: with 4 columns, 3 to 9 selects
    // columns 3 and 4. A negative column or row stands for the whole width or height.
    const int c1 = col < 0 ? 0 : std::clamp(std::min(col, col2) - 1, 0, MaxCols() - 1);
    const int c2 = col < 0 ? MaxCols() - 1 : std::clamp(std::max(col, col2) - 1, 0, MaxCols() - 1);
    const int r1 = row < 0 ? 0 : std::clamp(std::min(row, row2) - 1, 0, MaxRows() - 1);
    const int r2 = row < 0 ? MaxRows() - 1 : std::clamp(std::max(row, row2) - 1, 0, MaxRows() - 1);
    // The active cell moves first, without touching the selection; the block is then selected in
    // one step, with its top-left cell active.
    selectionModel()->setCurrentIndex(m_model->index(r1, c1), QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(m_model->index(r1, c1), m_model->index(r2, c2)),
                             QItemSelectionModel::ClearAndSelect);
}

void CSpread7::SelectHeaderRange(bool rows, int from, int to)
{
    // Marks the move as the user's, so that the selection model asks the owner before the active
    // cell changes.
    SUserScope user(m_userActing);
    if (MaxRows() == 0 || MaxCols() == 0) return;
    const int a = std::min(from, to), b = std::max(from, to);
    const QModelIndex tl = rows ? m_model->index(a, 0) : m_model->index(0, a);
    const QModelIndex br = rows ? m_model->index(b, MaxCols() - 1) : m_model->index(MaxRows() - 1, b);
    // The active cell goes to the section where the press or drag has arrived, not to the anchor,
    // and keeps its other coordinate. Without an active cell that coordinate would be -1, so 0 is
    // taken.
    const QModelIndex current = rows ? m_model->index(to, std::max(0, currentIndex().column()))
                                     : m_model->index(std::max(0, currentIndex().row()), to);
    selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    if (selectionModel()->currentIndex() != current) return;  // the owner kept the active cell
    selectionModel()->select(QItemSelection(tl, br), QItemSelectionModel::ClearAndSelect);
}

void CSpread7::InsertRows(int row, int count)
{
    m_model->InsertRows(row - 1, count);
}

void CSpread7::DeleteRows(int row, int count)
{
    m_model->DeleteRows(row - 1, count);
}

SSpreadBlock CSpread7::SelectedCells() const
{
    SSpreadBlock b = SelectedBlock();
    if (b.Col < 0) {
        b.Col = 1;
        b.Col2 = MaxCols();
    }
    if (b.Row < 0) {
        b.Row = 1;
        b.Row2 = MaxRows();
    }
    return b;
}

QString CSpread7::CopyText() const
{
    const SSpreadBlock b = SelectedCells();
    // With no active cell and no selection the bounds are 0, and there is nothing to copy.
    if (b.Col < 1 || b.Row < 1) return QString();
    QString out;
    for (int r = b.Row; r <= b.Row2; ++r) {
        QStringList cells;
        for (int c = b.Col; c <= b.Col2; ++c) cells << Value(c, r);
        // The last row ends with a line break too; ForEachPasteCell drops the empty line this
        // leaves, so a copied block pastes back with the same number of rows.
        out += cells.join(u'\t') + QStringLiteral("\r\n");
    }
    return out;
}

void CSpread7::ClipboardCopy()
{
    QApplication::clipboard()->setText(CopyText());
}

void CSpread7::ClipboardCut()
{
    ClipboardCopy();
    const SSpreadBlock b = SelectedCells();
    if (b.Col < 1 || b.Row < 1) return;
    for (int r = b.Row; r <= b.Row2; ++r) {
        for (int c = b.Col; c <= b.Col2; ++c) {
            // Locked cells go to the clipboard but keep their text, and cells that read as empty
            // are passed over without a Change.
            if (Locked(c, r) || Text(c, r).isEmpty()) continue;
            m_model->SetRawText(r - 1, c - 1, QString());
            emit Change(c, r);
        }
    }
}

CSpread7::SPasteCount CSpread7::ClipboardPaste()
{
    return PasteText(QApplication::clipboard()->text());
}

template <class CellFunction>
void CSpread7::ForEachPasteCell(const QString& text, int lastRow, CellFunction&& cell) const
{
    // Shared by PasteText and CountPaste, so that counting visits cells by the same rules as
    // writing. The function is called for unlocked cells up to lastRow and the last column; text
    // beyond these is dropped.
    if (text.isEmpty()) return;
    int col0 = ActiveCol(), row0 = ActiveRow();
    const SSpreadBlock b = SelectedBlock();
    // Pasting starts at the top-left cell of the selection. When whole rows or columns are
    // selected, one of these bounds is -1 and the active cell is the start instead.
    if (b.Col > 0 && b.Row > 0) {
        col0 = b.Col;
        row0 = b.Row;
    }
    if (col0 < 1 || row0 < 1) return;
    QString normalised = text;
    // The pair has to be replaced before the single carriage return, or each Windows line end
    // would turn into two lines.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = normalised.split(u'\n');
    // Removes just the one empty line behind the final line break: "1\t2\r\n3\t4\r\n" splits into
    // three parts and leaves two rows. Blank lines before it still count as rows.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int row = row0 + static_cast<int>(i);
        if (row > lastRow) break;
        const QStringList cells = lines[i].split(u'\t');
        for (qsizetype j = 0; j < cells.size(); ++j) {
            const int col = col0 + static_cast<int>(j);
            if (col > MaxCols()) break;
            // A locked cell uses up its piece of the text, so the values after it stay in their
            // own columns.
            if (Locked(col, row)) continue;
            cell(col, row, cells[j]);
        }
    }
}

CSpread7::SPasteCount CSpread7::PasteText(const QString& text)
{
    SPasteCount count;
    if (text.isEmpty()) return count;
    std::vector<std::pair<int, int>> changed;
    // Remembered so that a paste during a caller's own suspension does not switch drawing back on
    // too early.
    const bool redraw = m_redraw;
    SetRedraw(false);
    ForEachPasteCell(text, MaxRows(), [&](int col, int row, const QString& cellText) {
        // Taken counts the accepted texts, whether or not they alter the cell; the list of changed
        // cells holds those that differ afterwards.
        if (!Accepts(col, row, cellText)) ++count.Refused;
        else ++count.Taken;
        if (UserWrite(col, row, cellText)) changed.emplace_back(col, row);
    });
    SetRedraw(redraw);
    // Sent after the whole block is written and drawing is restored, so that a handler sees all
    // the pasted values and not a half-filled block.
    for (auto [c, r] : changed) emit Change(c, r);
    return count;
}

CSpread7::SPasteCount CSpread7::CountPaste(const QString& text, int extraRows) const
{
    SPasteCount count;
    // Nothing is written. The extra rows stand for rows the caller would add before pasting, so
    // the count can include text that does not fit yet.
    ForEachPasteCell(text, MaxRows() + std::max(extraRows, 0), [&](int col, int row, const QString& cellText) {
        if (Accepts(col, row, cellText)) ++count.Taken;
        else ++count.Refused;
    });
    return count;
}

bool CSpread7::Accepts(int col, int row, const QString& text) const
{
    const SEffectiveFormat f = m_model->Format(row - 1, col - 1);
    if (f.Type == TypeNumber) {
        const QString t = text.trimmed();
        double value = 0.0;
        // Blank text is accepted and empties the cell. Otherwise the text must parse, be finite
        // and lie within the limits, both ends included: with 0 to 10, "10" is accepted and "10.5"
        // refused.
        return t.isEmpty() || (zplat::ParseDoubleExact(Utf8(t), value) && std::isfinite(value) &&
                               value >= f.Lowest && value <= f.Highest);
    }
    // The comparison is exact, without trimming. A list cell that has no items accepts nothing but
    // the empty text.
    if (f.Type == TypeList) return text.isEmpty() || (f.Items != nullptr && f.Items->contains(text));
    return true;
}

// The result tells whether the stored text changed, not whether the text was accepted: a locked
// cell, a refused text and a repeated value all give false. Code that needs the refusal looks at
// m_writeRefused or asks Accepts.
bool CSpread7::UserWrite(int col, int row, const QString& text)
{
    const int r = row - 1, c = col - 1;
    if (r < 0 || r >= MaxRows() || c < 0 || c >= MaxCols()) return false;
    const SEffectiveFormat f = m_model->Format(r, c);
    if (f.Locked) return false;
    if (!Accepts(col, row, text)) {
        if (f.Type == TypeNumber) QApplication::beep();
        m_writeRefused = true;
        return false;
    }
    const QString before = m_model->RawText(r, c);
    if (f.Type == TypeNumber) {
        const QString t = text.trimmed();
        double value = 0.0;
        if (t.isEmpty() || !zplat::ParseDoubleExact(Utf8(t), value))
            m_model->SetRawText(r, c, QString());
        else
            m_model->SetRawText(r, c, QString::fromStdString(zplat::FormatFixed(value, std::max(0, f.Decimals))));
    } else if (f.Type == TypeCheck) {
        const QString t = text.trimmed();
        m_model->SetRawText(r, c, t == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("0"));
    } else {
        m_model->SetRawText(r, c, text);
    }
    // Compares the stored forms, so typing a number that formats to the text already there is no
    // change.
    return m_model->RawText(r, c) != before;
}

void CSpread7::ToggleCheck(int col, int row)
{
    const bool ticked = m_model->RawText(row - 1, col - 1) == QStringLiteral("1");
    m_model->SetRawText(row - 1, col - 1, ticked ? QStringLiteral("0") : QStringLiteral("1"));
    // The new state goes out as 1 or 0, and no Change is emitted for a tick. An empty cell counts
    // as unticked and becomes "1". The lock is not looked at here; the callers test it first.
    emit ButtonClicked(col, row, ticked ? 0 : 1);
}

bool CSpread7::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // A click on the active list cell opens its list at once (mouseReleaseEvent), not after
    // the double-click interval.
    if (trigger == SelectedClicked && index.isValid() && m_model->Format(index.row(), index.column()).Type == TypeList)
        return false;
    // Tests beforehand whether an editor is due, so that the owner is not told of one for a
    // read-only cell, for a trigger that is switched off, or while another editor is open.
    const bool opens = index.isValid() && state() != EditingState && (trigger & editTriggers()) != 0 &&
                       (m_model->flags(index) & Qt::ItemIsEditable);
    if (!opens) return QTableView::edit(index, trigger, event);
    // The owner hears of the editor before it opens and may refuse it.
    m_editVeto = false;
    m_inOpenNotification = true;
    emit EditModeChanged(index.column() + 1, index.row() + 1, 1, false);
    m_inOpenNotification = false;
    if (m_editVeto) {
        m_editVeto = false;
        return false;
    }
    // closeEditor needs these three: the cell, whether a commit altered it, and the text to put
    // back if the owner refuses the change. The index is persistent, so it follows its cell when
    // rows are inserted or removed meanwhile.
    m_editing = index;
    m_editChanged = false;
    m_textBeforeEdit = m_model->RawText(index.row(), index.column());
    return QTableView::edit(index, trigger, event);
}

bool CSpread7::TabWouldWrap(QAbstractItemDelegate::EndEditHint hint)
{
    const bool forward = hint == QAbstractItemDelegate::EditNextItem;
    if (!forward && hint != QAbstractItemDelegate::EditPreviousItem) return false;
    const QModelIndex current = currentIndex();
    // moveCursor works out the next cell without going there.
    const QModelIndex next = moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!current.isValid() || !next.isValid()) return true;
    const std::pair<int, int> from{current.row(), current.column()};
    const std::pair<int, int> to{next.row(), next.column()};
    // Positions compare by row and then by column. In a grid of 10 rows and 4 columns, going
    // forward from (9, 3) wraps to (0, 0), which is not after it, so the answer is true; (2, 3) to
    // (3, 0) is a normal step. A single cell leads to itself and counts as a wrap.
    return forward ? to <= from : to >= from;
}

void CSpread7::LeaveByTab(bool forward)
{
    // Past the view's own Tab handling, which would walk the cells.
    QWidget::focusNextPrevChild(forward);
}

void CSpread7::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (TabWouldWrap(hint)) {
        // With NoHint TabWouldWrap returns false, so this second call does the normal closing and
        // does not come back here. The focus leaves the grid after the edit has been reported.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        LeaveByTab(hint == QAbstractItemDelegate::EditNextItem);
        return;
    }
    // Taken into locals and cleared before the base call: with a hint to go on to the next cell,
    // that call can open the next editor straight away, and edit then fills the same members for
    // the new cell.
    const QPersistentModelIndex index = m_editing;
    bool changed = m_editChanged;
    const QString before = std::exchange(m_textBeforeEdit, QString());
    m_editing = QPersistentModelIndex();
    m_editChanged = false;
    {
        // The move to the next cell counts as the user's, so the owner is asked. The scope ends
        // before the signals below, whose handlers may move the active cell themselves.
        SUserScope user(m_userActing);
        QTableView::closeEditor(editor, hint);
    }
    if (index.isValid() && changed) {
        bool refuse = false;
        emit ChangeAsked(index.column() + 1, index.row() + 1, &refuse);
        // Tested again because the handler may have removed the row in the meantime.
        if (refuse && index.isValid()) {
            m_model->SetRawText(index.row(), index.column(), before);
            changed = false;
        }
    }
    if (index.isValid()) {
        // The end of editing is reported first, with the final state after a possible refusal, and
        // Change follows if the new text stands.
        emit EditModeChanged(index.column() + 1, index.row() + 1, 0, changed);
        if (changed) emit Change(index.column() + 1, index.row() + 1);
    }
}

void CSpread7::keyPressEvent(QKeyEvent* event)
{
    SUserScope user(m_userActing);
    const QModelIndex current = currentIndex();
    // Comes before the handling of Enter and Space below, so that Enter on a click cell presses it
    // and does not move down.
    if (current.isValid() && state() != EditingState && IsCellPressKey(event) &&
        IsClickCell(current.column() + 1, current.row() + 1)) {
        // What a click on the active cell does.
        const SEffectiveFormat f = m_model->Format(current.row(), current.column());
        if (f.Type == TypeCheck && !f.Locked) ToggleCheck(current.column() + 1, current.row() + 1);
        event->accept();
        emit Click(current.column() + 1, current.row() + 1);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        // Enter stays in the grid: it moves the active cell down.
        if (current.isValid() && current.row() + 1 < MaxRows()) {
            selectionModel()->setCurrentIndex(m_model->index(current.row() + 1, current.column()),
                                              QItemSelectionModel::ClearAndSelect);
        }
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && current.isValid() &&
        m_model->Format(current.row(), current.column()).Type == TypeCheck) {
        // On a locked check cell Space does nothing, yet the key is used up and does not reach the
        // base class.
        if (!m_model->Format(current.row(), current.column()).Locked) ToggleCheck(current.column() + 1, current.row() + 1);
        event->accept();
        return;
    }
    // Ctrl+Tab leaves the grid, as it leaves every control that takes Tab for itself.
    if (const std::optional<bool> forward = LeavingTab(event)) {
        LeaveByTab(*forward);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void CSpread7::mousePressEvent(QMouseEvent* event)
{
    SUserScope user(m_userActing);
    // Both are recorded before the base call, which moves the active cell: afterwards it could no
    // longer be told whether the cell was active before this press.
    m_pressed = indexAt(event->position().toPoint());
    m_pressedWasCurrent = m_pressed.isValid() && m_pressed == currentIndex();
    QTableView::mousePressEvent(event);
}

void CSpread7::mouseReleaseEvent(QMouseEvent* event)
{
    QModelIndex index;
    {
        SUserScope user(m_userActing);
        QTableView::mouseReleaseEvent(event);
        index = indexAt(event->position().toPoint());
    }
    // A click needs the left button released over the cell where it was pressed; a drag to another
    // cell is a selection and ends here.
    if (event->button() != Qt::LeftButton || !index.isValid() || index != m_pressed) return;
    m_pressed = QPersistentModelIndex();
    const int col = index.column() + 1, row = index.row() + 1;
    const SEffectiveFormat f = m_model->Format(index.row(), index.column());
    // If the owner refused the move to this cell, it is not the active one, and its tick stays as
    // it was. Click is still emitted below.
    if (f.Type == TypeCheck && !f.Locked && currentIndex() == index) ToggleCheck(col, row);
    // The list opens on a click on a cell that was active already; the first click just activates
    // it.
    const bool openList = f.Type == TypeList && !f.Locked && m_pressedWasCurrent && currentIndex() == index;
    m_pressedWasCurrent = false;
    emit Click(col, row);
    // The state is tested after Click, whose handler may have opened an editor itself.
    if (openList && state() != EditingState) OpenList(index);
}

void CSpread7::OpenList(const QModelIndex& index)
{
    // Through the owner's editor notification, which may refuse the editor.
    if (!edit(index, AllEditTriggers, nullptr) || state() != EditingState) return;
    if (auto* combo = qobject_cast<QComboBox*>(indexWidget(index))) combo->showPopup();
}

void CSpread7::mouseDoubleClickEvent(QMouseEvent* event)
{
    SUserScope user(m_userActing);
    const QModelIndex index = indexAt(event->position().toPoint());
    // Qt sends a double click in place of the second press, and the first release has cleared
    // m_pressed. Setting it here lets the second release toggle the cell again, so two quick
    // clicks tick and untick it.
    if (index.isValid() && m_model->Format(index.row(), index.column()).Type == TypeCheck) {
        // The second click of a double click on a check cell is a click of its own.
        m_pressed = index;
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

bool CSpread7::event(QEvent* e)
{
    // Enter and Return belong to the grid while it has the focus, not to the dialog's default button.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Accepting this event makes Qt deliver the key as an ordinary press, which
            // keyPressEvent then handles.
            e->accept();
            return true;
        }
    }
    return QTableView::event(e);
}

bool CSpread7::eventFilter(QObject* watched, QEvent* e)
{
    // Paint events of the corner button are answered here, and returning true keeps Qt from
    // drawing over the text. Its other events go on, so a press on the corner works as before.
    if (e->type() == QEvent::Paint && qobject_cast<QAbstractButton*>(watched) != nullptr &&
        watched->parent() == this) {
        auto* corner = static_cast<QWidget*>(watched);
        QPainter p(corner);
        const QRect r = corner->rect();
        p.fillRect(r, palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(r.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextWordWrap, m_corner);
        return true;
    }
    return QTableView::eventFilter(watched, e);
}
