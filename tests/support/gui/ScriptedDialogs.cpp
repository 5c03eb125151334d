/*
 * Each request is recorded before an answer is looked for, so a test can check what was asked even
 * when nothing was queued. Message answers and file answers wait in separate queues, each used
 * first in, first out. Open and save requests share the file queue, so answers must be queued in
 * the order the dialogs will come, whichever kind they are.
 */
#include "gui/ScriptedDialogs.h"

namespace zentrel_test {

CScriptedDialogs::CScriptedDialogs()
{
    m_previous = zgui::SetDialogService(this);
}

CScriptedDialogs::~CScriptedDialogs()
{
    zgui::SetDialogService(m_previous);
}

void CScriptedDialogs::ChooseFile(const QString& path, int filterIndex)
{
    m_files.push_back(zgui::SFileAnswer{path, filterIndex});
}

std::vector<QString> CScriptedDialogs::Texts() const
{
    std::vector<QString> texts;
    for (const SShownMessage& m : Shown) texts.push_back(m.Text);
    return texts;
}

zgui::MsgResult CScriptedDialogs::ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                                              zgui::MsgIcon icon, zgui::MsgButtons buttons)
{
    Shown.push_back(SShownMessage{text, caption, icon, buttons, parent});
    if (buttons == zgui::MsgButtons::Ok) return zgui::MsgResult::Ok;
    if (!m_answers.empty()) {
        const zgui::MsgResult answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    ++UnscriptedQuestions;
    return buttons == zgui::MsgButtons::YesNo ? zgui::MsgResult::No : zgui::MsgResult::Cancel;
}

std::optional<zgui::SFileAnswer> CScriptedDialogs::NextFile(bool save, const zgui::SFileRequest& request)
{
    FilesAsked.push_back(SFileAsked{save, request});
    // The caller gets the same nullopt as from a queued CancelFile(), but nothing is used up and
    // UnscriptedQuestions stays unchanged.
    if (m_files.empty()) return std::nullopt;
    std::optional<zgui::SFileAnswer> answer = m_files.front();
    m_files.pop_front();
    return answer;
}

std::optional<zgui::SFileAnswer> CScriptedDialogs::PickOpenPath(QWidget*, const zgui::SFileRequest& request)
{
    return NextFile(false, request);
}

std::optional<zgui::SFileAnswer> CScriptedDialogs::PickSavePath(QWidget*, const zgui::SFileRequest& request)
{
    return NextFile(true, request);
}

}  // namespace zentrel_test
