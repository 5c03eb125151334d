/*
 * Builds the question dialogs of the questionnaire from one table entry apiece; the derived
 * classes do little more than choose the entry. The caller sets RequestedLeft and RequestedTop,
 * calls DoModal and then reads the result, BackPressed, Answer and ClosedRect. An answer closes
 * the dialog with result 0, so the result only tells an answer from a cancelled dialog, and the
 * two flags tell which answer it was. Enter and Escape are swallowed, so that a question is not
 * answered or left by accident.
 */
#include "workflow/PropertyQa.h"

#include "controls/Dialogs.h"
#include "controls/ScreenFit.h"
#include "platform/Numbers.h"
#include "shell/StepButton.h"
#include "workflow/FlowchartDrawing.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {

// Dialog units to pixels, 1.5 across and 1.625 down, with a half added for rounding: Dx(317) is
// 475.5 + 0.5 = 476.
int Dx(double dlu) { return zplat::ClampToInt(dlu * 1.5 + 0.5); }
int Dy(double dlu) { return zplat::ClampToInt(dlu * 1.625 + 0.5); }
// Both edges are converted from dialog units rather than the width, so rectangles that touch in
// units also touch in pixels. The 1 is taken off because QRect counts its second corner as inside:
// x 25 and w 60 give the columns 38 to 127, 90 pixels wide.
QRect DluRect(int x, int y, int w, int h) { return QRect(QPoint(Dx(x), Dy(y)), QPoint(Dx(x + w) - 1, Dy(y + h) - 1)); }

// Joins neighbouring string literals, so the page must be a literal and not a variable.
#define ZENTREL_REFERENCE(page) "参考：国営造成農業用ダム耐震性能マニュアル（平成24年3月）　" page

// What a question lacks is left empty in its entry: this one has 0 for the Back button, kPhase4 a
// null NO text and kQaEnd a null reference. The constructor then creates no such control.
const CPropertyQa::SDefinition kPhase1{315, "位相特性　Q1", "位相特性", 1004, 1006,
                                       "対象ダムに地震計は設置されていますか？", 1005,
                                       ZENTREL_REFERENCE("P.18"), 1446, "YES", 1002, "NO", 1026, 0, 1016};
const CPropertyQa::SDefinition kPhase2{316, "位相特性　Q2", "位相特性", 1007, 1010,
                                       "地震計は加速度波形を記録していますか？", 1013,
                                       ZENTREL_REFERENCE("P.19"), 1447, "YES", 1025, "NO", 1027, 1021, 1017};
const CPropertyQa::SDefinition kPhase3{
    317, "位相特性　Q3", "位相特性", 1011, 1008,
    "震度4以上、もしくはダム基礎地盤及び堤体底部で最大25gal以上の加速度波形が得られていますか？\n"
    "（YESの場合は原種波形として利用して下さい。）",
    1014, ZENTREL_REFERENCE("P.20"), 1448, "YES", 1024, "NO", 1003, 1022, 1018};
const CPropertyQa::SDefinition kPhase4{338, "位相特性　Q4", "位相特性", 1012, 1009,
                                       "ダム周辺の断層及び過去の地震動に関する資料収集してください。", 1015,
                                       ZENTREL_REFERENCE("P.21"), 1449, "YES", 1023, nullptr, 0, 1001, 1019};
const CPropertyQa::SDefinition kAmplitude1{
    318, "振幅特性　Q1", "振幅特性", 1028, 1029,
    "ダム周辺で地震の震源となりうる活断層やプレート境界がありますか？\n（後で検索する場合はYESを選択してください。）",
    1030, ZENTREL_REFERENCE("P.26"), 1450, "YES", 1033, "NO", 1034, 1032, 1031};
const CPropertyQa::SDefinition kAmplitude2{
    319, "振幅特性　Q2", "振幅特性", 1028, 1035,
    "ダム周辺の断層データがありますか？\n（後で検索する場合はYESを選択してください。）", 1036,
    ZENTREL_REFERENCE("P.28"), 1451, "YES", 1039, "NO", 1040, 1038, 1037};
const CPropertyQa::SDefinition kAmplitude3{
    320, "振幅特性　Q3", "振幅特性", 1041, 1043,
    "ダム近隣および周辺で震度４以上の地震が発生し，利用可能な加速度時刻歴波形データが得られていますか？\n"
    "（YESを選択した場合、現場近隣地震波形の項目で設定が必要です。）",
    1042, ZENTREL_REFERENCE("P.32"), 1452, "YES", 1046, "NO", 1047, 1045, 1044};
const CPropertyQa::SDefinition kQaEnd{396, "フローチャートの確認", "フローチャートの確認", 1287, 1288,
                                      "表示されているフローでよろしいですか？", 1289, nullptr, 0, "OK", 1291,
                                      "やり直す", 1292, 1294, 1290};

#undef ZENTREL_REFERENCE

// The question font: a Gothic face of 15 points.
QFont QuestionFont(double points)
{
    QFont font;
    // Qt takes the first of these families that it finds, so the later names serve systems without
    // the earlier ones.
    font.setFamilies({QStringLiteral("MS ゴシック"), QStringLiteral("MS Gothic"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("Noto Sans JP"), QStringLiteral("IPAGothic")});
    font.setPointSizeF(points);
    return font;
}

// Gives object names such as Dialog315 or Button1002, by which a control can be found.
QString Id(const char* prefix, int id) { return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(id); }

}  // namespace

CPropertyQa::CPropertyQa(const SDefinition& definition, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_def(definition)
{
    setObjectName(Id("Dialog", m_def.DialogId));
    setWindowTitle(QString::fromUtf8(m_def.Caption));
    setModal(true);
    setFixedSize(Dx(317), Dy(186));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    const QFont questionFont = QuestionFont(15);
    auto label = [this](int id, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(Id("Static", id));
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    m_title = label(m_def.TitleId, QString::fromUtf8(m_def.Title));
    m_title->setFont(questionFont);
    m_title->setGeometry(DluRect(10, 10, 297, 16));
    m_q = label(m_def.QId, QStringLiteral("Q"));
    m_q->setFont(questionFont);
    m_q->setGeometry(DluRect(10, 30, 18, 16));

    // The question fills the room above the reference; a long one steps the font down
    // until it fits.
    m_question = label(m_def.QuestionId, QString::fromUtf8(m_def.Question));
    m_question->setWordWrap(true);
    m_question->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QRect questionRect = DluRect(30, 30, 280, 74);
    m_question->setGeometry(questionRect);
    QFont fitted = questionFont;
    // Tries 15, 14.5 and so on down to 10 points; if not even 10 fits, the question keeps that
    // size. The height of 10000 leaves the measurement unlimited downwards, and its wrap flag has
    // to agree with that of the label, or the measured height would be wrong.
    for (double points = 15; points >= 10; points -= 0.5) {
        fitted = QuestionFont(points);
        const QRect need = QFontMetrics(fitted).boundingRect(QRect(0, 0, questionRect.width(), 10000),
                                                             Qt::TextWordWrap | Qt::AlignLeft, m_question->text());
        if (need.height() <= questionRect.height())
            break;
    }
    m_question->setFont(fitted);

    if (m_def.Reference != nullptr) {
        m_reference = label(m_def.ReferenceId, QString::fromUtf8(m_def.Reference));
        m_reference->setGeometry(DluRect(25, 105, 285, 10));
    }

    auto button = [this](const QString& text, int id, int x) {
        QAbstractButton* b = MakeStepButton(text, this);
        b->setObjectName(Id("Button", id));
        // Needed for eventFilter, since a button with the focus gets its key presses before the
        // dialog does.
        b->installEventFilter(this);
        b->setGeometry(DluRect(x, 135, 55, 25));
        return b;
    };
    m_yes = button(QString::fromUtf8(m_def.YesText), m_def.YesId, 185);
    // YES, NO and Back all close with 0; the caller tells them apart by the flags set before done.
    connect(m_yes, &QAbstractButton::clicked, this, [this] {
        Answer = true;
        done(0);
    });
    if (m_def.NoText != nullptr) {
        m_no = button(QString::fromUtf8(m_def.NoText), m_def.NoId, 245);
        connect(m_no, &QAbstractButton::clicked, this, [this] {
            Answer = false;
            done(0);
        });
    }
    if (m_def.BackId != 0) {
        m_back = button(QStringLiteral("戻る"), m_def.BackId, 100);
        connect(m_back, &QAbstractButton::clicked, this, [this] {
            BackPressed = true;
            done(0);
        });
    }
    // The picture lies under the buttons, as a child so that it moves with the content.
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("QuestionPicture"));
    picture->setGeometry(DluRect(25, 120, 60, 50));
    picture->setScaledContents(true);
    picture->setPixmap(QuestionPicture(picture->size()));
    // Sent to the bottom of the stack, as a child created last would otherwise lie on top of the
    // buttons.
    picture->lower();
    zgui::KeepDialogOnScreen(this);
}

int CPropertyQa::DoModal()
{
    // Moved before exec, so the dialog appears in its place at once instead of jumping there.
    if (m_placeAtRequest)
        move(RequestedLeft, RequestedTop);
    return exec();
}

void CPropertyQa::done(int result)
{
    // The place has to be read before the base call hides the window. frameGeometry includes the
    // title bar, and move() also places the frame, so the dialogs do not creep down the screen
    // from one question to the next.
    if (isVisible())
        ClosedRect = frameGeometry();
    QDialog::done(result);
}

void CPropertyQa::reject()
{
    // The close box: the whole questionnaire is abandoned only after a confirmation.
    if (zgui::AskYesNo(QStringLiteral("作業手順の確認中ですがよろしいですか？"), zgui::MsgIcon::Warning, this))
        done(kCancelled);
}

void CPropertyQa::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape neither press a button nor cancel.
    switch (event->key()) {
    // QDialog itself would press the default button on Enter and call reject on Escape.
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool CPropertyQa::eventFilter(QObject* watched, QEvent* event)
{
    // Not even on a button that has the focus (Space presses it).
    if (event->type() == QEvent::KeyPress && qobject_cast<QAbstractButton*>(watched) != nullptr) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true stops the key before the button sees it; other keys, Space among them, go
        // through.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QDialog::eventFilter(watched, event);
}

// No earlier dialog has left a place when the sequence starts, and an empty DialogRect would put
// this one at 0, 0. It therefore ignores the request, also when Back leads to it again.
CDlgPhaseProperty1::CDlgPhaseProperty1(QWidget* parent) : CPropertyQa(kPhase1, parent) { m_placeAtRequest = false; }
CDlgPhaseProperty2::CDlgPhaseProperty2(QWidget* parent) : CPropertyQa(kPhase2, parent) {}
CDlgPhaseProperty3::CDlgPhaseProperty3(QWidget* parent) : CPropertyQa(kPhase3, parent) {}
CDlgPhaseProperty4::CDlgPhaseProperty4(QWidget* parent) : CPropertyQa(kPhase4, parent) {}
CDlgAmplitudeProperty1::CDlgAmplitudeProperty1(QWidget* parent) : CPropertyQa(kAmplitude1, parent) {}
CDlgAmplitudeProperty2::CDlgAmplitudeProperty2(QWidget* parent) : CPropertyQa(kAmplitude2, parent) {}
CDlgAmplitudeProperty3::CDlgAmplitudeProperty3(QWidget* parent) : CPropertyQa(kAmplitude3, parent) {}
// Uses the same two answers under other texts: OK counts as YES and confirms the procedure, やり直す
// counts as NO and makes the page start over.
CDlgQaEnd::CDlgQaEnd(QWidget* parent) : CPropertyQa(kQaEnd, parent) {}
