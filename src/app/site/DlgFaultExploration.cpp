/*
 * Lets the user edit seven search parameters in a modal dialog, and words the question asked
 * before stored faults are cleared. The public members are the working copy: the opener fills
 * them, DoModal loads the controls from them, and the handlers write the user's changes back at
 * once. Nothing here writes to the document, and Cancel does not restore the members, so they are
 * to be copied out only after IDOK. List positions differ from version indices; kVersionOrder ties
 * them together. The evaluation parameter is taken when its box loses the focus, which accept
 * forces before closing.
 */
#include "site/DlgFaultExploration.h"

#include "controls/ScreenFit.h"
#include "controls/Dialogs.h"
#include "controls/ExpEdit.h"
#include "document/TessvanDoc.h"
#include "platform/Values.h"
#include "site/JshisQuery.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace {

// Version index of each list position: the newest editions first.
constexpr std::array<int, CDlgFaultExploration::kVersionCount> kVersionOrder = {13, 12, 11, 10, 0, 1, 2,
                                                                                3,  4,  5,  6,  7, 8, 9};

// Numbers the buttons from 0 in the order of the texts, so the button id is the stored index: in
// the intensity row 震度6弱 gets 2. Reordering the texts would change what stored values mean. The
// group is needed because the buttons of all rows share one parent, and Qt would otherwise let
// just one of them be checked across the whole dialog.
QButtonGroup* MakeRadioGroup(QWidget* owner, QHBoxLayout* row, std::initializer_list<const char*> texts)
{
    row->setSpacing(16);
    auto* group = new QButtonGroup(owner);
    int id = 0;
    for (const char* text : texts) {
        auto* radio = new QRadioButton(QString::fromUtf8(text), owner);
        group->addButton(radio, id++);
        row->addWidget(radio);
    }
    row->addStretch(1);
    return group;
}

int RadioValue(const QButtonGroup* group) { return group->checkedId(); }

// Checks the button whose id is the value. A value with no button, such as -1, clears the whole
// group instead of leaving the former choice visible.
void ShowRadio(QButtonGroup* group, int value)
{
    if (QAbstractButton* button = group->button(value)) {
        button->setChecked(true);
        return;
    }
    // No button of that value: none checked.
    group->setExclusive(false);
    // An exclusive group refuses to uncheck its checked button, so this works only while
    // exclusivity is off; it comes back on afterwards for the user's clicks.
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

}  // namespace

CDlgFaultExploration::CDlgFaultExploration(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgFaultExploration"));
    setWindowTitle(QStringLiteral("断層APIパラメータ設定"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    // The inner layouts start without a parent and are taken over by the layout they are added to;
    // the grid joins the dialog's own layout at the end.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(12);
    int row = 0;
    auto addRow = [&](const char* label, QLayout* content) {
        auto* caption = new QLabel(QString::fromUtf8(label), this);
        grid->addWidget(caption, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addLayout(content, row, 1);
        ++row;
    };

    auto* intensityRow = new QHBoxLayout;
    m_intensity = MakeRadioGroup(this, intensityRow, {"震度5弱", "震度5強", "震度6弱", "震度6強"});
    addRow("超過確率しきい震度", intensityRow);

    auto* parameterRow = new QHBoxLayout;
    m_parameter = new CExpEdit(this);
    m_parameter->setObjectName(QStringLiteral("EvaluationParameterEdit"));
    m_parameter->setAlignment(Qt::AlignRight);
    m_parameter->setFixedWidth(100);
    parameterRow->addWidget(m_parameter);
    parameterRow->addWidget(new QLabel(QStringLiteral("(-1.0≦評価パラメータ≦1.0)"), this));
    parameterRow->addStretch(1);
    addRow("評価パラメータ(カタストロフ重視度)", parameterRow);

    auto* scenarioRow = new QHBoxLayout;
    m_scenario = MakeRadioGroup(this, scenarioRow, {"条件付超過確率", "震源断層を特定した地震動予測地図"});
    addRow("想定地震コード", scenarioRow);

    auto makeList = [this](const char* name) {
        auto* list = new QComboBox(this);
        list->setObjectName(QString::fromLatin1(name));
        list->setMinimumWidth(170);
        return list;
    };
    m_searchVersion = makeList("SearchVersionList");
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_searchVersion);
    searchRow->addStretch(1);
    addRow("地図バージョン (被害地検索)", searchRow);
    m_modelVersion = makeList("ModelVersionList");
    auto* modelRow = new QHBoxLayout;
    modelRow->addWidget(m_modelVersion);
    modelRow->addStretch(1);
    addRow("地図バージョン (地震活動モデル)", modelRow);

    auto* caseRow = new QHBoxLayout;
    m_case = MakeRadioGroup(this, caseRow, {"平均ケース", "最大ケース"});
    addRow("確率ケース", caseRow);

    auto* periodRow = new QHBoxLayout;
    m_period = MakeRadioGroup(this, periodRow, {"30年", "50年"});
    addRow("発生確率評価期間", periodRow);

    m_reset = new QPushButton(QStringLiteral("初期値に戻す"), this);
    m_reset->setObjectName(QStringLiteral("ResetButton"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    // OK is the default; a button with the focus takes Enter for itself (its own auto-default).
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    CExpEdit::MarkAsCancelButton(m_cancel);
    for (QPushButton* button : {m_ok, m_cancel})
        button->setFixedWidth(80);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_reset);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(18);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // idClicked comes from the user's clicks and not from setChecked, so ShowRadios can load the
    // groups without running these handlers.
    connect(m_intensity, &QButtonGroup::idClicked, this, [this](int) { OnIntensityClicked(); });
    connect(m_scenario, &QButtonGroup::idClicked, this, [this](int) { OnScenarioClicked(); });
    connect(m_case, &QButtonGroup::idClicked, this, [this](int) { OnCaseClicked(); });
    connect(m_period, &QButtonGroup::idClicked, this, [this](int) { OnPeriodClicked(); });
    connect(m_parameter, &CExpEdit::focusLost, this, &CDlgFaultExploration::OnParameterKillFocus);
    // activated fires on a user's choice alone. With currentIndexChanged, the clear and refill in
    // OnInitDialog would run the handlers and overwrite the version indices before they are shown.
    connect(m_searchVersion, &QComboBox::activated, this, [this](int) { OnSearchVersionChanged(); });
    connect(m_modelVersion, &QComboBox::activated, this, [this](int) { OnModelVersionChanged(); });
    connect(m_reset, &QPushButton::clicked, this, &CDlgFaultExploration::OnResetDefaults);
    connect(m_ok, &QPushButton::clicked, this, &CDlgFaultExploration::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CDlgFaultExploration::reject);
    zgui::KeepDialogOnScreen(this);
}

CDlgFaultExploration::~CDlgFaultExploration()
{
    // The base destructor hides a shown dialog, which takes the focus out of the edit; its
    // handler must not run on the half-destroyed dialog.
    disconnect(m_parameter, nullptr, this, nullptr);
}

// ------------------------------------------------------------------------ versions

int CDlgFaultExploration::VersionIndexToPosition(int index)
{
    // Position 0 holds index 13 and position 4 holds index 0, so index 10 is found at position 3.
    // The -1 for an unknown index makes setCurrentIndex show no selection.
    for (int position = 0; position < kVersionCount; ++position) {
        if (kVersionOrder[static_cast<size_t>(position)] == index)
            return position;
    }
    return -1;
}

int CDlgFaultExploration::VersionTextToIndex(const QString& text)
{
    // Compares with texts from the same function that filled the lists, so a chosen entry leads
    // back to its index: the text at position 4 gives index 0. Were two texts equal, the one
    // nearer the top of the list would win.
    for (int index : kVersionOrder) {
        if (QString::fromStdString(JshisVersionText(index)) == text)
            return index;
    }
    return -1;
}

QString CDlgFaultExploration::VersionTextAt(int position)
{
    if (position < 0 || position >= kVersionCount)
        return QString();
    return QString::fromStdString(JshisVersionText(kVersionOrder[static_cast<size_t>(position)]));
}

// ---------------------------------------------------------------------------- set-up

int CDlgFaultExploration::DoModal()
{
    // The controls are loaded again on each run, so the opener can change the members and reuse
    // the same dialog object.
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgFaultExploration::OnInitDialog()
{
    // The evaluation parameter.
    m_parameter->Mode = CExpEdit::ModeReal;
    m_parameter->MinValue = -1.0;
    m_parameter->MaxValue = 1.0;
    // Ten characters are just enough for a negative value with all seven decimals, such as
    // -0.1234567.
    m_parameter->MaxLength = 10;
    m_parameter->Decimals = 7;
    m_parameter->EmptyValue = kBlankDouble;
    m_parameter->SetDouble(EvaluationParameter);
    m_parameter->Modified = false;

    // The two version lists.
    for (QComboBox* list : {m_searchVersion, m_modelVersion}) {
        // Cleared first, since a second run would otherwise leave 28 entries in each list.
        list->clear();
        for (int position = 0; position < kVersionCount; ++position)
            list->addItem(VersionTextAt(position));
    }
    m_searchVersion->setCurrentIndex(VersionIndexToPosition(SearchVersionIndex));
    m_modelVersion->setCurrentIndex(VersionIndexToPosition(ModelVersionIndex));

    // The radio groups.
    IntensityRadio = IntensityThresholdIndex;
    ScenarioRadio = ScenarioIndex;
    CaseRadio = CaseIndex;
    PeriodRadio = PeriodIndex;
    ShowRadios();
}

void CDlgFaultExploration::ReadRadios()
{
    IntensityRadio = RadioValue(m_intensity);
    ScenarioRadio = RadioValue(m_scenario);
    CaseRadio = RadioValue(m_case);
    PeriodRadio = RadioValue(m_period);
}

void CDlgFaultExploration::ShowRadios()
{
    ShowRadio(m_intensity, IntensityRadio);
    ShowRadio(m_scenario, ScenarioRadio);
    ShowRadio(m_case, CaseRadio);
    ShowRadio(m_period, PeriodRadio);
}

// -------------------------------------------------------------------------- handlers

void CDlgFaultExploration::OnIntensityClicked()
{
    // All four groups are read, but only the clicked one's index is stored. If PeriodIndex came in
    // as 7, no period button is checked and PeriodRadio becomes -1 here, while PeriodIndex keeps
    // its 7 until a period is clicked. The other three click handlers work the same way.
    ReadRadios();
    IntensityThresholdIndex = IntensityRadio;
}

void CDlgFaultExploration::OnScenarioClicked()
{
    ReadRadios();
    ScenarioIndex = ScenarioRadio;
}

void CDlgFaultExploration::OnCaseClicked()
{
    ReadRadios();
    CaseIndex = CaseRadio;
}

void CDlgFaultExploration::OnPeriodClicked()
{
    ReadRadios();
    PeriodIndex = PeriodRadio;
}

// An empty box gets its earlier text back before the value is read, so EvaluationParameter is not
// taken from an empty text. Unless the focus went to Cancel, a warning follows and the focus
// returns to the box, which accept uses as the sign of a refused entry.
void CDlgFaultExploration::OnParameterKillFocus()
{
    if (m_parameter->text().isEmpty()) {
        m_parameter->setText(m_parameter->GetTextOnFocus());
        m_parameter->Modified = false;
        // Leaving an empty box for Cancel asks nothing: the previous text comes back quietly.
        if (QApplication::focusWidget() != m_cancel) {
            zgui::ShowMessage(QStringLiteral("入力エラーです。"), zgui::MsgIcon::Warning, zgui::MsgButtons::Ok, this);
            m_parameter->setFocus(Qt::OtherFocusReason);
        }
    }
    EvaluationParameter = m_parameter->GetDouble();
}

void CDlgFaultExploration::OnSearchVersionChanged()
{
    SearchVersionIndex = VersionTextToIndex(m_searchVersion->currentText());
}

void CDlgFaultExploration::OnModelVersionChanged()
{
    ModelVersionIndex = VersionTextToIndex(m_modelVersion->currentText());
}

void CDlgFaultExploration::OnResetDefaults()
{
    ReadRadios();
    // The defaults fill the dialog; like every other value they reach the project only
    // through OK, so Cancel leaves the project as it was.
    IntensityThresholdIndex = CTessvanDoc::kDefaultIntensityThresholdIndex;
    EvaluationParameter = CTessvanDoc::kDefaultEvaluationParameter;
    ScenarioIndex = CTessvanDoc::kDefaultScenarioIndex;
    SearchVersionIndex = CTessvanDoc::kDefaultMapVersionIndex;
    ModelVersionIndex = CTessvanDoc::kDefaultMapVersionIndex;
    CaseIndex = CTessvanDoc::kDefaultCaseIndex;
    PeriodIndex = CTessvanDoc::kDefaultPeriodIndex;
    // Setting the controls from code runs none of the click or choice handlers, so the radio
    // values and the controls have to be set here along with the members.
    IntensityRadio = IntensityThresholdIndex;
    ScenarioRadio = ScenarioIndex;
    CaseRadio = CaseIndex;
    PeriodRadio = PeriodIndex;
    m_parameter->SetDouble(EvaluationParameter);
    m_parameter->Modified = false;
    m_searchVersion->setCurrentIndex(VersionIndexToPosition(SearchVersionIndex));
    m_modelVersion->setCurrentIndex(VersionIndexToPosition(ModelVersionIndex));
    ShowRadios();
}

void CDlgFaultExploration::accept()
{
    // Enter in the parameter box: its entry is checked and taken before the dialog ends,
    // so a typed value is never dropped; a refused one keeps the dialog open.
    if (m_parameter->hasFocus()) {
        // Moving the focus away makes the box report focusLost, which runs OnParameterKillFocus.
        // For an emptied box that handler puts the focus back, so the second hasFocus is true and
        // the dialog stays open.
        m_ok->setFocus(Qt::OtherFocusReason);
        if (m_parameter->hasFocus())
            return;
    }
    QDialog::accept();
}

// --------------------------------------------------------------------------- question

std::string MakeFaultClearQuestion(const CTessvanDoc& doc)
{
    // The query object serves here only to turn the indices into display texts. It is filled from
    // the document, so the question shows the stored parameters and not values still being edited
    // in a dialog.
    CJshisQuery query;
    query.IntensityThresholdIndex = doc.IntensityThresholdIndex;
    query.EvaluationParameter = doc.EvaluationParameter;
    query.ScenarioIndex = doc.ScenarioIndex;
    query.SearchVersionIndex = doc.SearchVersionIndex;
    query.ModelVersionIndex = doc.ModelVersionIndex;
    query.CaseIndex = doc.CaseIndex;
    query.PeriodIndex = doc.PeriodIndex;
    return std::string("既に断層データを取得済みですがよろしいですか？\n\n取得済みの断層データはクリアされます。") +
           "\n\n現在以下のパラメータが設定されています。" + "\n超過確率しきい値：" +
           query.GetIntensityThresholdText() + "\n評価パラメータ(カタストロフ重視度)：" +
           query.GetEvaluationParamText() + "\n想定地震コード：" + query.GetModeText() +
           "\n地図バージョン(被害地検索)：" + query.GetSearchVersionText() + "\n地図バージョン(地震活動モデル)：" +
           query.GetModelVersionText() + "\n確率ケース：" + query.GetCaseText() + "\n発生確率評価期間：" +
           query.GetPeriodText();
}
