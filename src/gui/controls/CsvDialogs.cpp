/*
 * Puts the file dialogs, the message boxes and the CSV reader together for pages that take in or
 * write waveform data. Reading goes from the open dialog to the file overload of ReadWaveCsv, run
 * here or on a worker depending on the file's size, and ends in one message when it fails. Exports
 * get their path from AskCsvOutputPath, already split into base and extension. The name checks are
 * separate calls, made around these.
 */
#include "controls/CsvDialogs.h"

#include <QFileInfo>

#include <filesystem>
#include <system_error>

#include "controls/Dialogs.h"
#include "controls/ProgressDialogs.h"
#include "controls/WaitCursor.h"
#include "platform/TextFile.h"

namespace {

// The folder key differs from that of SaveRequest, so picking a file to read does not move the
// folder in which the exports open.
zgui::SFileRequest OpenRequest()
{
    zgui::SFileRequest r;
    r.Filter = QStringLiteral("CSVファイル (*.csv)|*.csv|All Files (*.*)|*.*||");
    r.DefaultExt = QStringLiteral(".csv");
    r.FolderKey = QStringLiteral("WaveCsv");
    return r;
}

zgui::SFileRequest SaveRequest()
{
    zgui::SFileRequest r;
    r.Filter = QStringLiteral("CSVファイル (*.csv)|*.csv||");
    r.DefaultExt = QStringLiteral(".csv");
    r.OverwritePrompt = true;
    r.FolderKey = QStringLiteral("ResultCsv");
    return r;
}

}  // namespace

bool ReadWaveCsv(QWidget* parent, std::string& name, double& timeStep, std::vector<double>& samples,
                 std::size_t* skipped, CPartlyReadLines* partly, std::vector<double>* samplesCopy)
{
    const std::optional<QString> path = zgui::AskOpenPath(OpenRequest(), parent);
    if (!path) return false;
    std::string message;
    bool read = false;
    {
        // The wait cursor object ends with this block, before the failure message below is shown.
        const zgui::CWaitCursorAfterDialog busy(parent);
        const std::string file = path->toStdString();
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        const auto readAndCopy = [&] {
            const bool ok = ReadWaveCsv(file, name, timeStep, samples, &message, skipped, partly);
            // Copied after success alone, so a failed read leaves the caller's copy as it was.
            if (ok && samplesCopy != nullptr) *samplesCopy = samples;
            return ok;
        };
        // The error is tested first because file_size returns the largest possible value when it
        // fails; by size alone, such a file would go to the worker.
        if (ec || size < kWaveCsvWorkerBytes) {
            read = readAndCopy();
        } else {
            // A long record is read on a worker behind the reading dialog, so that the window
            // keeps answering and painting meanwhile. The reader writes the outputs only once the
            // whole file is read, and nothing here touches them until the worker is joined.
            CDlgNowReadWave dialog(parent);
            SWorkerSettings settings;
            settings.PauseMs = 0;
            read = RunWorkerWithProgress(dialog, readAndCopy, settings).Success;
        }
    }
    if (!read) {
        if (message.empty()) message = path->toStdString() + "を開けません。（読み取りオープン）";
        zgui::ShowMessage(QString::fromStdString(message), zgui::MsgIcon::None, zgui::MsgButtons::Ok, parent);
        return false;
    }
    return true;
}

void TellSkippedCsvLines(std::size_t skipped, QWidget* parent, const CPartlyReadLines& partly)
{
    QStringList told;
    if (skipped != 0) told << QStringLiteral("読み取れない行が%1行あったため、読み飛ばしました。").arg(skipped);
    if (partly.Count != 0) told << QString::fromStdString(PartlyReadLinesMessage(partly));
    if (told.isEmpty()) return;
    zgui::ShowInformation(told.join(QLatin1Char('\n')), parent);
}

QString CsvNameCommaWarning(const QString& name, const QString& label)
{
    if (!name.contains(QLatin1Char(','))) return QString();
    return QStringLiteral("%1にカンマ（,）は使えません。").arg(label);
}

bool RefuseCsvNameComma(const QString& name, const QString& label, QWidget* parent)
{
    const QString warning = CsvNameCommaWarning(name, label);
    if (warning.isEmpty()) return false;
    zgui::ShowWarning(warning, parent);
    return true;
}

void TellCsvMissingCharacters(const QString& name, const QString& label, QWidget* parent)
{
    const std::vector<std::string> missing = zplat::Cp932MissingCharacters(name.toStdString());
    if (missing.empty()) return;
    QStringList shown;
    for (const std::string& character : missing) shown << QString::fromStdString(character);
    // Both texts go in through one arg call, so a percent sign with a digit inside the label is
    // not taken for a place to fill.
    zgui::ShowInformation(QStringLiteral("%1の次の文字はCSVファイルに書き出せないため、「?」になります。\n%2")
                              .arg(label, shown.join(QLatin1Char(' '))),
                          parent);
}

void SplitOutputPath(const std::string& path, std::string& basePath, std::string& extension)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // The dot must come after the last slash and not directly behind it. "/data.v1/result" (slash
    // 8, dot 5) and "/data/.csv" (slash 5, dot 6) both stay whole; "/data/a.b.csv" splits at its
    // last dot into "/data/a.b" and ".csv".
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    if (!hasExt) {
        basePath = path;
        extension.clear();
        return;
    }
    basePath = path.substr(0, dot);
    extension = path.substr(dot);
}

void AskCsvOutputPath(std::string& basePath, std::string& extension, QWidget* parent, const CsvOutputFiles& outputs)
{
    basePath.clear();
    extension.clear();
    zgui::SFileRequest request = SaveRequest();
    if (outputs) {
        // Holding `outputs` by reference is enough, as the request is used up within this call.
        // The chosen path is split here just as the final one is below, so the question is built
        // from the same base and extension the caller gets.
        request.WrittenFiles = [&outputs](const QString& chosen) {
            std::string base, ext;
            SplitOutputPath(chosen.toStdString(), base, ext);
            QStringList files;
            for (const std::string& file : outputs(base, ext)) files << QString::fromStdString(file);
            return files;
        };
    }
    const std::optional<QString> path = zgui::AskSavePath(request, parent);
    if (!path) return;
    SplitOutputPath(path->toStdString(), basePath, extension);
}
