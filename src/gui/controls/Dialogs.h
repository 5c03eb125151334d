#pragma once
// The one road by which the program shows message boxes and asks for file paths. Every
// caller goes through these functions; nothing else calls QMessageBox or QFileDialog. Tests
// install a scripted service (tests/support/gui/ScriptedDialogs.h) that records every text
// and answers from a queue.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace zgui {

enum class MsgIcon { None, Error, Warning, Information, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

// The caption of every message box unless a caller names another.
QString DefaultCaption();  // "Zentrel"

// One file dialog request. `Filter` is written as pairs "text|pattern|text|pattern||"
// (patterns separated by ';'), the form the pages are written against.
struct SFileRequest {
    QString Filter;
    QString DefaultExt;      // "csv" or ".csv"; appended to a saved name without extension
    QString InitialPath;     // folder or suggested file name; empty for none
    QString Title;           // empty: the platform's own title
    bool OverwritePrompt = true;  // save only: ask before replacing an existing file
    // The kind of file ("Project", "WaveCsv", ...): the dialog opens in the folder where the
    // last file of that kind was chosen (kept in the settings), else the fallback folder, else
    // the home folder; never the process's working folder. Empty: no folder is remembered.
    QString FolderKey;
    // Save only: every file that a save to the chosen path writes, when it writes more than
    // that one file. The overwrite question then names, in one question, those of them that
    // exist; a folder in the way is not asked about (the write fails and says so).
    std::function<QStringList(const QString& path)> WrittenFiles;
};

// What a file dialog answered and which filter was chosen (index into the pairs).
struct SFileAnswer {
    QString Path;
    int FilterIndex = 0;
};

// The replaceable part: the real one shows Qt's dialogs, the scripted one answers from a queue.
class IDialogService {
public:
    virtual ~IDialogService() = default;
    virtual MsgResult ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                                  MsgIcon icon, MsgButtons buttons) = 0;
    // The raw dialogs: no overwrite question, no extension handling; nullopt for Cancel.
    virtual std::optional<SFileAnswer> PickOpenPath(QWidget* parent, const SFileRequest& request) = 0;
    virtual std::optional<SFileAnswer> PickSavePath(QWidget* parent, const SFileRequest& request) = 0;
};

// The service in use. SetDialogService(nullptr) restores Qt's dialogs; returns the previous one.
IDialogService& Dialogs();
IDialogService* SetDialogService(IDialogService* service);

// Message box with the caption "Zentrel" (or `caption` when given). A question's default and
// focused button is the answer that changes nothing (No, or Cancel where it is offered), so
// that no key typed before the box appeared can answer Yes or OK.
MsgResult ShowMessage(const QString& text, MsgIcon icon = MsgIcon::None,
                      MsgButtons buttons = MsgButtons::Ok, QWidget* parent = nullptr,
                      const QString& caption = QString());
// Yes/No question; true for Yes.
bool AskYesNo(const QString& text, MsgIcon icon = MsgIcon::Warning, QWidget* parent = nullptr,
              const QString& caption = QString());
void ShowError(const QString& text, QWidget* parent = nullptr);
void ShowWarning(const QString& text, QWidget* parent = nullptr);
void ShowInformation(const QString& text, QWidget* parent = nullptr);

// Open dialog; nullopt when cancelled.
std::optional<QString> AskOpenPath(const SFileRequest& request, QWidget* parent = nullptr);
// Save dialog: appends the default extension to a name without one and, when asked for,
// confirms replacing an existing file (No brings the dialog back); nullopt when cancelled.
std::optional<QString> AskSavePath(const SFileRequest& request, QWidget* parent = nullptr);

// The folder offered the first time a kind of file is asked for (the program gives the open
// project's folder); an empty answer or no provider means the home folder.
void SetFallbackFolderProvider(std::function<QString()> provider);
// The folder a dialog for `folderKey` opens in, and the request as the dialog receives it:
// a bare or relative suggested name is placed in that folder; an absolute one is kept.
QString InitialFolder(const QString& folderKey);
SFileRequest WithInitialFolder(const SFileRequest& request);
// Remembers the folder of `chosenPath` for `folderKey` (nothing for an empty key).
void RememberFolder(const QString& folderKey, const QString& chosenPath);

// The text of the replace question for the files `paths`, all named in one question.
QString OverwriteQuestion(const QStringList& paths);
// "CSVファイル (*.csv)|*.csv|All Files (*.*)|*.*||" -> Qt name filters
// {"CSVファイル (*.csv)", "All Files (*)"} with the patterns of each pair.
QStringList QtNameFilters(const QString& filter);
// `path` with `defaultExt` appended when its file name has no extension.
QString WithDefaultExtension(const QString& path, const QString& defaultExt);

}  // namespace zgui
