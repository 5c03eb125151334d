// The waveform and target-spectrum CSV readers on any file: each reads or refuses, and a
// refusal changes nothing.
#include "FuzzTarget.h"
#include "document/WaveCsv.h"

using zentrel_fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Both readers get this same file, so one input tests them in turn.
    const std::string& path = zentrel_fuzz::WriteScratchFile(data, size);
    // Recognisable starting values: a refusal must leave all of them, and an accepted wave must
    // keep 42.0 in front of its own samples.
    std::string name = "unchanged";
    double step = -1.0;
    std::vector<double> samples = {42.0};
    std::string message;
    if (ReadWaveCsv(path, name, step, samples, &message)) {
        Check(!name.empty() && name.find(',') == std::string::npos, "a name with a comma or none");
        Check(!samples.empty() && samples[0] == 42.0, "samples replaced instead of appended");
        // A sample takes a line of at least "0,0".
        Check(samples.size() - 1 <= size / 3, "more samples than lines");
    } else {
        Check(name == "unchanged" && step == -1.0 && samples.size() == 1, "a refused file changed the outputs");
        Check(!message.empty(), "a refusal without a message");
    }

    std::string target = "unchanged";
    std::vector<double> periods = {1.0}, values = {2.0};
    // Without this, a message left by the wave reader would satisfy the check on the spectrum
    // refusal below.
    message.clear();
    if (ReadTargetSpectrumFile(path, target, periods, values, message)) {
        Check(target.find(',') == std::string::npos, "a spectrum name with a comma");
        Check(!periods.empty() && periods.size() == values.size(), "periods and values of unequal length");
        // Nothing is subtracted for the starting point, because this reader replaces the lists.
        // The 7 bytes of "0,0", a line break and "0,0" allow 7 / 3 = 2 points.
        Check(periods.size() <= size / 3, "more points than lines");
    } else {
        Check(target == "unchanged" && periods == std::vector<double>{1.0} && values == std::vector<double>{2.0},
              "a refused spectrum changed the outputs");
        Check(!message.empty(), "a spectrum refusal without a message");
    }
    return 0;
}
