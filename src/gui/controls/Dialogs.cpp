/*
 * Routes message boxes and file dialogs through one replaceable service, with Qt's dialogs as the
 * default. The Show and Ask functions fill in what a request leaves open (caption, starting
 * folder, extension), call the service and turn its answer into a plain result. AskSavePath adds
 * the overwrite question and brings the dialog back after a No. The installed service and the
 * fallback folder provider are globals read without a lock; the last folder of each kind of file
 * is kept in QSettings.
 */
#include "controls/Dialogs.h"

#include "controls/WaitCursor.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

namespace zgui {
namespace {

QWidget* OwnerOr(QWidget* parent)
{
    if (parent != nullptr) return parent;
    return QApplication::activeWindow();
}

QString ExtWithoutDot(const QString& ext)
{
    return ext.startsWith(u'.') ? ext.mid(1) : ext;
}

// Qt's message boxes and file dialogs.
class CQtDialogService final : public IDialogService {
public:
    MsgResult ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                          MsgIcon icon, MsgButtons buttons) override
    {
        const CArrowWhileAsking arrow;
        QMessageBox box(OwnerOr(parent));
        box.setWindowTitle(caption);
        box.setText(text);
        // Texts carry file names and typed labels; as plain text, anything in them that looks like
        // markup is shown as it stands.
        box.setTextFormat(Qt::PlainText);
        switch (icon) {
        case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        }
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
        QPushButton* yes = nullptr;
        QPushButton* no = nullptr;
        switch (buttons) {
        case MsgButtons::Ok:
            ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
            // The escape button is the one that Esc and the window's close button press, so
            // closing a box this way answers OK here, and No or Cancel in the other sets.
            box.setEscapeButton(ok);
            break;
        case MsgButtons::OkCancel:
            ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
            cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
            box.setEscapeButton(cancel);
            break;
        case MsgButtons::YesNo:
            yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
            no = box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
            box.setEscapeButton(no);
            break;
        case MsgButtons::YesNoCancel:
            yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
            no = box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
            cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
            box.setEscapeButton(cancel);
            break;
        }
        // Every question's default and focused button is the one that changes nothing (No,
        // Cancel): a key typed before the box appeared (Enter, Space) can never answer Yes or
        // OK. A box with OK alone takes them on OK.
        box.setDefaultButton(buttons == MsgButtons::Ok ? ok : (cancel != nullptr ? cancel : no));
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        // The null test matters: in a Yes/No box `ok` is null, so a box closed without a clicked
        // button would otherwise compare equal to it and answer Ok.
        if (clicked != nullptr && clicked == ok) return MsgResult::Ok;
        if (clicked != nullptr && clicked == yes) return MsgResult::Yes;
        if (clicked != nullptr && clicked == no) return MsgResult::No;
        if (clicked != nullptr && clicked == cancel) return MsgResult::Cancel;
        // Closed another way: the safe answer of each set.
        switch (buttons) {
        case MsgButtons::Ok: return MsgResult::Ok;
        case MsgButtons::YesNo: return MsgResult::No;
        default: return MsgResult::Cancel;
        }
    }

    std::optional<SFileAnswer> PickOpenPath(QWidget* parent, const SFileRequest& request) override
    {
        return Run(parent, request, false);
    }

    std::optional<SFileAnswer> PickSavePath(QWidget* parent, const SFileRequest& request) override
    {
        return Run(parent, request, true);
    }

private:
    static std::optional<SFileAnswer> Run(QWidget* parent, const SFileRequest& request, bool save)
    {
        const CArrowWhileAsking arrow;
        QFileDialog dialog(OwnerOr(parent));
        if (!request.Title.isEmpty()) dialog.setWindowTitle(request.Title);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // The replace question is ours, so it speaks Japanese and can be scripted.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        const QStringList filters = QtNameFilters(request.Filter);
        if (!filters.isEmpty()) dialog.setNameFilters(filters);
        if (!request.DefaultExt.isEmpty()) dialog.setDefaultSuffix(ExtWithoutDot(request.DefaultExt));
        if (!request.InitialPath.isEmpty()) {
            const QFileInfo info(request.InitialPath);
            if (info.isDir()) {
                dialog.setDirectory(request.InitialPath);
            } else {
                // AskOpenPath and AskSavePath hand over absolute paths from WithInitialFolder. A
                // bare name would have the path ".", the process's working folder. If the folder
                // is gone, the dialog keeps its own directory and the file name is still offered.
                if (!info.path().isEmpty() && info.dir().exists()) dialog.setDirectory(info.path());
                dialog.selectFile(info.fileName());
            }
        }
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
        SFileAnswer answer;
        answer.Path = chosen.front();
        // The filters are in the order of the request's pairs, so the position is the pair's
        // index. indexOf gives -1 when nothing matches, which becomes 0.
        answer.FilterIndex = std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
        return answer;
    }
};

CQtDialogService& QtService()
{
    static CQtDialogService service;
    return service;
}

// Not owned: whoever installs a service must keep it alive until another one, or null, is set.
// Null stands for Qt's service.
IDialogService* g_service = nullptr;
std::function<QString()> g_fallbackFolder;

QString FolderSettingName(const QString& folderKey)
{
    return QStringLiteral("Folders/") + folderKey;
}

// Relative paths are turned down because they would be resolved against the process's working
// folder; a folder that has been deleted fails the isDir test.
bool IsFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isAbsolute() && QFileInfo(path).isDir();
}

}  // namespace

QString DefaultCaption()
{
    return QStringLiteral("Zentrel");
}

IDialogService& Dialogs()
{
    return g_service != nullptr ? *g_service : QtService();
}

IDialogService* SetDialogService(IDialogService* service)
{
    IDialogService* previous = g_service;
    g_service = service;
    return previous;
}

MsgResult ShowMessage(const QString& text, MsgIcon icon, MsgButtons buttons, QWidget* parent,
                      const QString& caption)
{
    return Dialogs().ShowMessage(parent, text, caption.isEmpty() ? DefaultCaption() : caption, icon,
                                 buttons);
}

bool AskYesNo(const QString& text, MsgIcon icon, QWidget* parent, const QString& caption)
{
    return ShowMessage(text, icon, MsgButtons::YesNo, parent, caption) == MsgResult::Yes;
}

void ShowError(const QString& text, QWidget* parent)
{
    ShowMessage(text, MsgIcon::Error, MsgButtons::Ok, parent);
}

void ShowWarning(const QString& text, QWidget* parent)
{
    ShowMessage(text, MsgIcon::Warning, MsgButtons::Ok, parent);
}

void ShowInformation(const QString& text, QWidget* parent)
{
    ShowMessage(text, MsgIcon::Information, MsgButtons::Ok, parent);
}

void SetFallbackFolderProvider(std::function<QString()> provider)
{
    g_fallbackFolder = std::move(provider);
}

// Tries the remembered folder, then the provider's, then home. The first two are checked at each
// call, so a folder deleted since is passed over; its setting stays and counts again once the
// folder is back.
QString InitialFolder(const QString& folderKey)
{
    if (!folderKey.isEmpty()) {
        const QString remembered = QSettings().value(FolderSettingName(folderKey)).toString();
        if (IsFolder(remembered)) return remembered;
    }
    if (g_fallbackFolder) {
        const QString fallback = g_fallbackFolder();
        if (IsFolder(fallback)) return fallback;
    }
    return QDir::homePath();
}

SFileRequest WithInitialFolder(const SFileRequest& request)
{
    SFileRequest placed = request;
    if (!request.InitialPath.isEmpty() && QFileInfo(request.InitialPath).isAbsolute()) return placed;
    const QDir folder(InitialFolder(request.FolderKey));
    // With the folder "/data", the suggestion "result.csv" becomes "/data/result.csv" and an empty
    // one becomes "/data". An absolute suggestion has already left above, without a look at the
    // settings.
    placed.InitialPath = request.InitialPath.isEmpty() ? folder.path() : folder.filePath(request.InitialPath);
    return placed;
}

void RememberFolder(const QString& folderKey, const QString& chosenPath)
{
    if (folderKey.isEmpty() || chosenPath.isEmpty()) return;
    const QString folder = QFileInfo(chosenPath).absolutePath();
    if (IsFolder(folder)) QSettings().setValue(FolderSettingName(folderKey), folder);
}

std::optional<QString> AskOpenPath(const SFileRequest& request, QWidget* parent)
{
    const std::optional<SFileAnswer> answer = Dialogs().PickOpenPath(parent, WithInitialFolder(request));
    if (!answer) return std::nullopt;
    RememberFolder(request.FolderKey, answer->Path);
    return answer->Path;
}

std::optional<QString> AskSavePath(const SFileRequest& request, QWidget* parent)
{
    // Placed once for all rounds: after a No, the dialog comes back with the first suggestion, not
    // with the refused name.
    const SFileRequest placed = WithInitialFolder(request);
    // A bound on the No answers keeps a broken scripted service from spinning for ever.
    for (int round = 0; round < 1000; ++round) {
        const std::optional<SFileAnswer> answer = Dialogs().PickSavePath(parent, placed);
        if (!answer) return std::nullopt;
        // The extension is added before the existence test, so that the file asked about is the
        // one handed to the caller: "/data/result" is checked as "/data/result.csv".
        const QString path = WithDefaultExtension(answer->Path, request.DefaultExt);
        QStringList replaced;
        if (!request.WrittenFiles) {
            if (QFileInfo::exists(path)) replaced << path;
        } else {
            for (const QString& file : request.WrittenFiles(path))
                if (QFileInfo::exists(file) && !QFileInfo(file).isDir()) replaced << file;
        }
        // Accepted without a question when no prompt is wanted or nothing would be replaced;
        // otherwise it takes a Yes, and another answer starts the next round. The folder is
        // remembered at this point, so a refused name leaves the setting alone.
        if (!request.OverwritePrompt || replaced.isEmpty() ||
            Dialogs().ShowMessage(parent, OverwriteQuestion(replaced), request.Title.isEmpty()
                                      ? QStringLiteral("名前を付けて保存の確認") : request.Title,
                                  MsgIcon::Warning, MsgButtons::YesNo) == MsgResult::Yes) {
            RememberFolder(request.FolderKey, path);
            return path;
        }
    }
    return std::nullopt;
}

QString OverwriteQuestion(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths) names << QFileInfo(path).fileName();
    return names.join(QStringLiteral("、")) + QStringLiteral(" は既に存在します。\n上書きしますか?");
}

QStringList QtNameFilters(const QString& filter)
{
    // The closing "||" gives two empty parts, which are dropped before the rest is paired up. A
    // last text without a pattern is passed over by the loop.
    QStringList parts = filter.split(u'|');
    while (!parts.isEmpty() && parts.back().isEmpty()) parts.pop_back();
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            // Qt's "*.*" needs a dot in the name and would hide files without one.
            if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
        }
        // Qt reads the patterns from the last parentheses: replace the shown ones with ours.
        const qsizetype open = text.lastIndexOf(u'(');
        // With the parenthesis at position 0 no text would be left, so such a text is kept whole.
        // "All Files (*.*)" is cut to "All Files" and ends as "All Files (*)".
        if (open > 0 && text.endsWith(u')')) text = text.left(open).trimmed();
        result << text + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return result;
}

QString WithDefaultExtension(const QString& path, const QString& defaultExt)
{
    const QString ext = ExtWithoutDot(defaultExt);
    if (ext.isEmpty() || path.isEmpty()) return path;
    const QString name = QFileInfo(path).fileName();
    // Any dot in the file name counts as an extension, so "result.v2" stays as it is; dots in
    // folder names do not count, as fileName leaves them out.
    if (name.contains(u'.')) return path;
    return path + u'.' + ext;
}

}  // namespace zgui
