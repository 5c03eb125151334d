/*
 * Exports one wave as a waveform file, a response spectrum file and a Fourier spectrum file.
 * ExportResultCsv settles everything that needs the user first, then hands copies of the data to a
 * worker, where WriteResultCsvFiles computes the Fourier spectrum and writes. ResultCsvPaths is
 * the one source of the file names, so the replace question, the writing and the failure list
 * agree on them.
 */
#include "pages/ResultCsv.h"

#include <QString>
#include <QWidget>

#include "controls/CsvDialogs.h"
#include "controls/Dialogs.h"
#include "controls/PendingInput.h"
#include "document/WaveCsv.h"
#include "pages/SpectrumJob.h"

SResultCsvPaths ResultCsvPaths(const std::string& basePath, const std::string& extension)
{
    // Base "out/a" with ".csv" gives out/a.csv, out/a_AccSpec.csv and out/a_FFT.csv.
    return {basePath + extension, basePath + "_AccSpec" + extension, basePath + "_FFT" + extension};
}

std::vector<std::string> WriteResultCsvFiles(const std::string& basePath, const std::string& extension,
                                             const std::string& name, double timeStep,
                                             const std::vector<double>& samples,
                                             const std::vector<double>& spectrumPeriods,
                                             const std::vector<double>& spectrumValues)
{
    const SResultCsvPaths paths = ResultCsvPaths(basePath, extension);
    std::vector<std::string> failed;

    std::vector<double> times(samples.size());
    // Each time is index times step, not a running sum, so rounding errors do not build up: with a
    // step of 0.02, sample 3 is at 0.06.
    for (std::size_t i = 0; i < samples.size(); ++i) times[i] = static_cast<double>(i) * timeStep;
    if (!WriteWaveCsv(paths.Wave, name, timeStep, times, samples)) failed.push_back(paths.Wave);

    if (!WriteWaveCsv(paths.Spectrum, name + "_加速度応答スペクトル", timeStep, spectrumPeriods, spectrumValues))
        failed.push_back(paths.Spectrum);

    std::vector<double> fourierPeriods, amplitudes;
    ComputeWaveFourierSpectrum(samples, timeStep, fourierPeriods, amplitudes);
    if (!WriteWaveCsv(paths.Fourier, name + "_フーリエスペクトル", timeStep, fourierPeriods, amplitudes))
        failed.push_back(paths.Fourier);
    return failed;
}

int ExportResultCsv(QWidget* parent, const std::string& name, double timeStep,
                    const std::vector<double>& samples, const ResultSpectrumFn& spectrum,
                    const SWorkerSettings& settings)
{
    // A value typed and not yet confirmed is taken first, or refused on its page.
    if (!zgui::CommitPendingInput(parent != nullptr ? parent->window() : nullptr)) return 0;
    TellCsvMissingCharacters(QString::fromStdString(name), QStringLiteral("波形名"), parent);
    std::string basePath, extension;
    AskCsvOutputPath(basePath, extension, parent, [](const std::string& base, const std::string& ext) {
        const SResultCsvPaths paths = ResultCsvPaths(base, ext);
        return std::vector<std::string>{paths.Wave, paths.Spectrum, paths.Fourier};
    });
    // Both parts empty means that no file was chosen, so the export ends with 0 files before any
    // spectrum is requested.
    if (basePath.empty() && extension.empty()) return 0;

    std::vector<double> periods, values;
    if (spectrum) spectrum(periods, values);
    // The callback has already run on the calling thread; the worker needs just this flag and
    // never calls back into the page.
    const bool computeSpectrum = !spectrum;

    // The spectra and the files of a long wave take a while: on the worker, with copies.
    std::vector<std::string> failed;
    CDlgNowCalcAccSpec dialog(parent);
    // The samples and the spectrum are captured by value, and mutable lets the worker fill its own
    // copies. The other captures, `failed` among them, are references to this frame, so they rely
    // on the work being over when the call returns.
    const SWorkerOutcome outcome = RunWorkerWithProgress(
        dialog,
        [&, samples, periods, values]() mutable {
            if (computeSpectrum) ComputeWaveResponseSpectrum(samples, timeStep, periods, values);
            failed = WriteResultCsvFiles(basePath, extension, name, timeStep, samples, periods, values);
            return true;
        },
        settings);
    if (!outcome.Success) {
        const SResultCsvPaths paths = ResultCsvPaths(basePath, extension);
        // The work itself returns true, so a failure leaves `failed` unreliable; all three paths
        // are reported and the result is 0.
        failed = {paths.Wave, paths.Spectrum, paths.Fourier};
    }
    if (!failed.empty()) {
        QString text;
        for (const std::string& path : failed) text += QString::fromStdString(path) + QLatin1Char('\n');
        text += QString::fromUtf8("ファイルを書き込めませんでした。");
        zgui::ShowWarning(text, parent);
    }
    return 3 - static_cast<int>(failed.size());
}
