#include "cli/ConversionPlan.h"

#include <sys/stat.h>

#include "cli/FileIdentity.h"
#include "cli/OutputNaming.h"
#include "converter/AudioConverter.h"

namespace {

// What -d names the WAV of standard input.
constexpr char kStandardInputName[] = "stdin";

// Standard input, a FIFO, a terminal: anything that is neither a file nor a folder (which fails
// as unreadable, like a missing file). A name under /dev or /proc (/dev/stdin, /proc/self/fd/0)
// stands for whatever the process was given, even a file, and has no folder to put a WAV in.
bool IsStream(const std::string& input) {
    struct stat info {};
    return input == kStandardStream || input.rfind("/dev/", 0) == 0 ||
           input.rfind("/proc/", 0) == 0 ||
           (stat(input.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode));
}

std::string Refusal(const std::vector<Job>& jobs, const std::vector<FileIdentity>& inputs,
                    std::size_t index, const std::vector<FileIdentity>& outputs) {
    const Job& job = jobs[index];
    if (job.output.empty())
        return job.input == kStandardStream ? "reading standard input needs -o or -d"
                                            : "not a regular file: name the output with -o or -d";
    if (outputs[index] == inputs[index])
        return "the output " + job.output + " is this input itself";
    for (std::size_t other = 0; other < inputs.size(); ++other) {
        if (outputs[index] == inputs[other])
            return "the output " + job.output + " is the input " + jobs[other].input;
    }
    for (std::size_t earlier = 0; earlier < index; ++earlier) {
        if (outputs[index] == outputs[earlier])
            return "the output " + job.output + " is also the output of " + jobs[earlier].input;
    }
    return {};
}

} // namespace

std::string EngineInputPath(const Job& job) {
    return job.input == kStandardStream ? kStandardInput : job.input;
}

std::string EngineOutputPath(const Job& job) {
    return job.output == kStandardStream ? "/dev/stdout" : job.output;
}

std::vector<Job> PlanJobs(const Options& options) {
    std::vector<Job> jobs;
    std::vector<FileIdentity> inputs;
    std::vector<FileIdentity> outputs;
    for (const std::string& input : options.inputs) {
        const bool named = !options.outputFile.empty() || !options.outputDir.empty();
        const std::string nameFrom = input == kStandardStream ? kStandardInputName : input;
        Job job{input, {}, {}};
        if (!IsStream(input) || named)
            job.output = OutputPathFor(nameFrom, options.outputFile, options.outputDir);
        jobs.push_back(job);
        inputs.emplace_back(EngineInputPath(job));
        outputs.emplace_back(EngineOutputPath(job));
    }
    for (std::size_t index = 0; index < jobs.size(); ++index)
        jobs[index].refusal = Refusal(jobs, inputs, index, outputs);
    return jobs;
}
