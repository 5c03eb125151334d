/*
 * Builds the splash, the start dialog and the about box in code, at sizes computed from dialog
 * units or measured from their texts. The splash is driven by a single-shot timer and three flags,
 * which decide whether the timeout closes it or leaves it up until Close(). In the start dialog
 * the picture band only paints: it reads SelectedMode through a pointer, while the dialog handles
 * clicks and arrow keys, changes the value and asks the band to repaint.
 */
#include "shell/StartDialogs.h"

#include "platform/Numbers.h"
#include "shell/Artwork.h"
#include "controls/ScreenFit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// Dialog units of the layouts below, converted with the usual 8-point dialog font ratios.
int Dx(double dlu) { return zplat::ClampToInt(dlu * 1.5 + 0.5); }
// A vertical unit is 1.625 pixels against 1.5 for a horizontal one, so Dx and Dy must not be
// swapped. Dy(20) passes 20 * 1.625 + 0.5 = 33 to the clamp.
int Dy(double dlu) { return zplat::ClampToInt(dlu * 1.625 + 0.5); }

// Texts of the description table of the start dialog, (column, row) from 1.
QString CellText(const char* utf8)
{
    QString text = QString::fromUtf8(utf8);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

const QColor kUnchosenFrame(212, 208, 200);

// The two pictures side by side, centred over the description table, in a band `width` wide.
std::pair<QRect, QRect> ModePicturesRects(int width)
{
    // Painting and hit testing both take their rectangles from here, so the clickable areas follow
    // the pictures. QRect::right() is the last column inside, hence the + 1: a left picture at x =
    // 10 that is 100 wide ends at 109, and the right one starts at 109 + 1 + 4 = 114.
    const int w = Dx(214);
    const int gap = 4;
    const QRect left((width - 2 * w - gap) / 2, Dy(10), w, Dy(136));
    return {left, QRect(left.right() + 1 + gap, left.top(), w, left.height())};
}

// The band of the start dialog that shows the two work modes, the chosen one framed in red.
// A click on it goes on to the dialog, which chooses the mode.
class CModePictures : public QWidget {
public:
    // Keeps the pointer and not a copy, so each paint shows the current choice. The int must stay
    // alive for as long as the band can paint, and whoever changes it has to call update().
    CModePictures(const int* selectedMode, QWidget* parent) : QWidget(parent), m_selected(selectedMode)
    {
        setObjectName(QStringLiteral("ModePictures"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, false);
        const auto [left, right] = ModePicturesRects(width());
        const int mode = *m_selected;
        const QColor leftFrame = mode == 1 ? QColor(255, 0, 0) : kUnchosenFrame;
        const QColor rightFrame = mode == 1 ? kUnchosenFrame : QColor(255, 0, 0);
        auto frame = [&p](const QRect& r, const QColor& c) {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            // The frame lies outside the picture: outer is two pixels larger on each side and is
            // drawn as four bars two pixels thick, so the pixmap painted afterwards does not cover
            // it. bottom() and right() are the last pixels inside, so the far bars start one
            // before them.
            const QRect outer = r.adjusted(-2, -2, 2, 2);
            p.drawRect(QRect(outer.left(), outer.top(), outer.width(), 2));
            p.drawRect(QRect(outer.left(), outer.bottom() - 1, outer.width(), 2));
            p.drawRect(QRect(outer.left(), outer.top(), 2, outer.height()));
            p.drawRect(QRect(outer.right() - 1, outer.top(), 2, outer.height()));
        };
        frame(left, leftFrame);
        frame(right, rightFrame);
        p.drawPixmap(left, artwork::ModePicture(1, mode == 1, left.size()));
        p.drawPixmap(right, artwork::ModePicture(0, mode == 0, right.size()));
    }

private:
    const int* m_selected;
};

}  // namespace

// ---------------------------------------------------------------------------- splash

CDlgSplash::CDlgSplash(int milliseconds, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("DlgSplash"));
    setFixedSize(500, 400);
    // The picture is drawn to the splash's size: on a small screen it only becomes smaller.
    zgui::KeepDialogOnScreen(this, zgui::FitMode::Shrink);
    setModal(true);
    m_timer.setSingleShot(true);
    // A negative time counts as zero; the timer then fires as soon as the event loop runs.
    m_timer.setInterval(std::max(0, milliseconds));
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // m_timeUp is set in both cases because the loop in ShowForItsTime() waits for it. While
        // the splash is held nothing else happens and Close() has to end it; otherwise the timeout
        // closes the dialog here.
        m_timeUp = true;
        if (m_hold) return;
        m_done = true;
        done(0);
    });
}

void CDlgSplash::ShowForItsTime()
{
    // m_hold has to be set before events are processed, or the timeout would close the splash
    // instead of just ending the wait. show() normally starts the timer through showEvent(); the
    // check below covers a splash that was already visible and gets no show event. The loop sleeps
    // between events yet still lets the splash paint. m_timeUp is not cleared again, so a second
    // call returns without waiting.
    m_hold = true;
    show();
    if (!m_timer.isActive() && !m_timeUp)
        m_timer.start();
    while (!m_timeUp) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void CDlgSplash::Close()
{
    // Ends a held splash. m_done also keeps a later show event from starting the timer again.
    m_hold = false;
    m_done = true;
    done(0);
}

void CDlgSplash::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The time counts from the moment the splash is shown, not from its construction. A timer
    // already running is left alone, since start() would begin its time anew.
    if (!m_timer.isActive() && !m_done)
        m_timer.start();
}

void CDlgSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), artwork::SplashPicture(size()));
}

// Swallows the keys so that Escape does not reach QDialog, which would reject the dialog before
// its time.
void CDlgSplash::keyPressEvent(QKeyEvent* event) { event->accept(); }

// Refuses close requests from outside, such as the window manager's, until the timeout or Close()
// has set m_done.
void CDlgSplash::closeEvent(QCloseEvent* event)
{
    // Only the timer ends the splash.
    if (!m_done)
        event->ignore();
}

// ------------------------------------------------------------------------ start dialog

CDlgTop::CDlgTop(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgTop"));
    setWindowTitle(QStringLiteral("Zentrel"));
    setWindowIcon(artwork::ProgramIcon());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    m_pictures = new CModePictures(&SelectedMode, this);
    m_pictures->setGeometry(0, 0, Dx(487), Dy(150));

    m_grid = new QTableWidget(2, 3, this);
    m_grid->setObjectName(QStringLiteral("DescriptionGrid"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    // Without focus the table cannot take the arrow keys, which choose the work mode.
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->setWordWrap(true);
    // No scroll bars are needed because the table is sized to its rows further down.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: #b9c3d0; }"));
    const char* cells[2][3] = {
        {"作成方法", "指針に沿って解析波形を作成", "加速度応答スペクトルへの調整"},
        {"\r\n\r\n\r\n\r\n機能説明",
         "本機能は、国営造成農業用ダム耐震性能照査マニュアルに基づいて解析波形の作成する機能です。\r\n\r\n"
         "原種波形の設定、下限スペクトルの設定、断層パラメータからの距離減衰式による応答加速度スペクトル作成が行えます。\r\n\r\n"
         "（参考資料）\r\n1）国営造成農業用ダム耐震性能照査マニュアル　H24年\r\n"
         "2）大規模地震に対するダム耐震性能照査指針(案)・同解説\r\n   H17年\r\n",
         "本機能は、任意の加速度応答スペクトルに対して、加速度応答スペクトルに適合した波形を作成するものです。\r\n\r\n"
         "地震波形登録、スペクトル設定をするだけで波形調整ができます。\r\n\r\n"
         "指針の指定、距離減衰式による加速度応答スペクトルを設定することはできません。\r\n"}};
    QFont cellFont = font();
    cellFont.setPixelSize(12);
    QFont headFont = cellFont;
    headFont.setBold(true);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            auto* item = new QTableWidgetItem(CellText(cells[row][col]));
            const bool head = (row == 0 || col == 0);
            item->setFont(head ? headFont : cellFont);
            // The lower left caption is aligned to the top, and the four line breaks at the start
            // of its text move it down.
            item->setTextAlignment(row == 0 ? Qt::AlignCenter : (col == 0 ? Qt::AlignHCenter | Qt::AlignTop
                                                                         : Qt::AlignLeft | Qt::AlignTop));
            if (head)
                item->setBackground(QColor(0xe9, 0xef, 0xf7));
            m_grid->setItem(row, col, item);
        }
    }
    const int gridWidth = Dx(475);
    m_grid->setColumnWidth(0, 90);
    // Two pixels are left for the table's border. With gridWidth = 713 the rest is 713 - 90 - 2 =
    // 621, split into 310 and 311 so that the odd pixel is not lost.
    const int rest = gridWidth - 90 - 2;
    m_grid->setColumnWidth(1, rest / 2);
    m_grid->setColumnWidth(2, rest - rest / 2);
    // Must follow the column widths, since the wrapped texts get their height from them.
    m_grid->resizeRowsToContents();
    m_grid->setRowHeight(0, std::max(m_grid->rowHeight(0), 26));
    const int gridHeight = m_grid->rowHeight(0) + m_grid->rowHeight(1) + 2;
    m_grid->setGeometry(Dx(5), Dy(150), gridWidth, gridHeight);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    m_ok->setAutoDefault(false);
    m_ok->setDefault(true);
    // The table's height depends on how its texts wrap, so the button and the dialog's height are
    // derived from its measured bottom edge. A longer description makes the dialog taller.
    const int okTop = m_grid->geometry().bottom() + 1 + Dy(2);
    m_ok->setGeometry(Dx(410), okTop, Dx(70), Dy(20));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    m_ok->installEventFilter(this);

    setFixedSize(Dx(487), okTop + Dy(20) + Dy(5));
    zgui::KeepDialogOnScreen(this);
}

int CDlgTop::DoModal()
{
    const int result = exec();
    // Only Rejected becomes 2; a result code added later would count as "OK".
    return result == QDialog::Rejected ? 2 : 0;
}

QRect CDlgTop::LeftPictureRect() const
{
    // The rectangles are in the band's coordinates and are mapped to the dialog's, in which mouse
    // positions arrive.
    const QRect r = ModePicturesRects(m_pictures->width()).first;
    return {m_pictures->mapTo(this, r.topLeft()), r.size()};
}

QRect CDlgTop::RightPictureRect() const
{
    const QRect r = ModePicturesRects(m_pictures->width()).second;
    return {m_pictures->mapTo(this, r.topLeft()), r.size()};
}

void CDlgTop::mousePressEvent(QMouseEvent* event)
{
    // The press comes up from the band with its position already mapped to the dialog. Any mouse
    // button chooses, and a press on the gap or a frame leaves the mode as it is.
    const QPoint pos = event->position().toPoint();
    if (LeftPictureRect().contains(pos)) {
        SelectedMode = 1;
        m_pictures->update();
    } else if (RightPictureRect().contains(pos)) {
        SelectedMode = 0;
        m_pictures->update();
    }
    QDialog::mousePressEvent(event);
}

bool CDlgTop::ChooseModeByKey(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Up && key != Qt::Key_Right && key != Qt::Key_Down) return false;
    // Arrows of the number pad carry KeypadModifier and are accepted; with Shift, Ctrl or Alt the
    // key is left to the normal handling.
    if (event->modifiers() & ~Qt::KeypadModifier) return false;
    // The key sets the mode rather than toggling it: Left pressed twice stays at 1.
    SelectedMode = (key == Qt::Key_Left || key == Qt::Key_Up) ? 1 : 0;
    m_pictures->update();
    event->accept();
    return true;
}

bool CDlgTop::eventFilter(QObject* watched, QEvent* event)
{
    // The arrows choose the mode even while "OK" has the focus (a button would take them).
    if (watched == m_ok && event->type() == QEvent::KeyPress && ChooseModeByKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void CDlgTop::keyPressEvent(QKeyEvent* event)
{
    // As a dialog of choices: the arrows move between the two modes, Enter is "OK" and
    // Escape closes the dialog as its close box does.
    if (ChooseModeByKey(event)) return;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------- about

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("AboutPicture"));
    picture->setPixmap(artwork::DamPicture(QSize(Dx(86), Dy(100))));
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("AboutLogo"));
    logo->setPixmap(artwork::LogoPicture(QSize(Dx(172), Dy(80))));
    auto* version = new QLabel(QStringLiteral("Version 1.04"), this);
    version->setAlignment(Qt::AlignRight);
    auto* line = new QLabel(QStringLiteral("Copyright (C) Orvik. All rights reserved."), this);
    line->setAlignment(Qt::AlignRight);

    auto* side = new QVBoxLayout;
    side->addWidget(logo);
    side->addWidget(version);
    side->addWidget(line);
    // The stretch takes the spare height, so the logo and the two lines stay at the top beside the
    // taller illustration.
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(side, 1);

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("NoticeGroup"));
    auto* warningTitle = new QLabel(QStringLiteral("警告："), group);
    auto* warning = new QLabel(QStringLiteral("本製品は著作権法により保護されています。本製品の全部または一部を、"
                                              "権利者の許諾なく複製、改変、配布することを禁じます。"),
                               group);
    // Wrapping makes the label's height depend on its width, which the size calculation at the end
    // has to allow for.
    warning->setWordWrap(true);
    auto* notice = new QLabel(
        QStringLiteral("本製品は、断層データ、取得時のランギングに関して、地震ハザードステーション（J-SHIS）"
                       "からAPIを用いて取得しております。断層データ、断層取得ランキングの利用に関しては"
                       "国立研究開発法人防災科学技術研究所の利用約款に従う必要がありますのでご注意ください。"
                       "また、J-SHISの最新のデータを取得することを保証するものではありません。"),
        group);
    notice->setObjectName(QStringLiteral("JshisNotice"));
    notice->setWordWrap(true);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(warningTitle);
    groupLayout->addWidget(warning);
    groupLayout->addSpacing(6);
    groupLayout->addWidget(notice);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    // The only button: Enter presses it and Escape closes the dialog, as in any dialog.
    ok->setDefault(true);
    ok->setMinimumWidth(Dx(50));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);

    // The dialog's own layout comes last and takes ownership of the top and button layouts, which
    // were created without a parent.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Dx(7), Dy(7), Dx(7), Dy(5));
    layout->addLayout(top);
    layout->addWidget(group);
    layout->addLayout(buttons);
    const int w = Dx(283);
    // The width is fixed first, Dx(283) = 283 * 1.5 + 0.5 = 425, and the height is then asked for
    // that width. The plain size hint may assume another width and cut off the wrapped notices, so
    // it serves only when no height depends on the width.
    setFixedSize(w, layout->hasHeightForWidth() ? layout->heightForWidth(w) : sizeHint().height());
    zgui::KeepDialogOnScreen(this);
}
