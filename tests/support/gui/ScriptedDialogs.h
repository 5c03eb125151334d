#pragma once
// A dialog service for tests: installed for its lifetime, it records every message box and
// file request, and answers from queues. A box with only OK is answered OK without using the
// queue; the queued answers go to the questions in order. A question with nothing queued gets
// the safe answer (No, Cancel) and is counted in UnscriptedQuestions; a file dialog with
// nothing queued is cancelled.
#include <QPointer>
#include <QWidget>
#include <deque>
#include <optional>
#include <vector>

#include "controls/Dialogs.h"

namespace zentrel_test {

struct SShownMessage {
    QString Text;
    QString Caption;
    zgui::MsgIcon Icon = zgui::MsgIcon::None;
    zgui::MsgButtons Buttons = zgui::MsgButtons::Ok;
    // The window the box was asked over (null when none was given).
    QPointer<QWidget> Parent;
};

struct SFileAsked {
    bool Save = false;
    zgui::SFileRequest Request;
};

class CScriptedDialogs final : public zgui::IDialogService {
public:
    CScriptedDialogs();
    ~CScriptedDialogs() override;
    CScriptedDialogs(const CScriptedDialogs&) = delete;
    CScriptedDialogs& operator=(const CScriptedDialogs&) = delete;

    // Answers to the questions, used in order.
    void Answer(zgui::MsgResult result) { m_answers.push_back(result); }
    void AnswerYes() { Answer(zgui::MsgResult::Yes); }
    void AnswerNo() { Answer(zgui::MsgResult::No); }
    // Next file dialog picks `path` (open or save alike); CancelFile() queues a Cancel.
    void ChooseFile(const QString& path, int filterIndex = 0);
    void CancelFile() { m_files.push_back(std::nullopt); }

    std::vector<SShownMessage> Shown;
    std::vector<SFileAsked> FilesAsked;
    int UnscriptedQuestions = 0;

    // Texts shown, in order.
    std::vector<QString> Texts() const;
    const SShownMessage& Last() const { return Shown.back(); }
    bool PendingAnswers() const { return !m_answers.empty() || !m_files.empty(); }

    zgui::MsgResult ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                                zgui::MsgIcon icon, zgui::MsgButtons buttons) override;
    std::optional<zgui::SFileAnswer> PickOpenPath(QWidget* parent, const zgui::SFileRequest& request) override;
    std::optional<zgui::SFileAnswer> PickSavePath(QWidget* parent, const zgui::SFileRequest& request) override;

private:
    std::optional<zgui::SFileAnswer> NextFile(bool save, const zgui::SFileRequest& request);

    std::deque<zgui::MsgResult> m_answers;
    std::deque<std::optional<zgui::SFileAnswer>> m_files;
    zgui::IDialogService* m_previous = nullptr;
};

}  // namespace zentrel_test
