#include "cli/ConversionPlan.h"

#include "cli/FileIdentity.h"
#include "cli/OutputNaming.h"

namespace {

std::string Refusal(const std::vector<Job>& jobs, const std::vector<FileIdentity>& inputs,
                    std::size_t index, const std::vector<FileIdentity>& outputs) {
    const Job& job = jobs[index];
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

std::vector<Job> PlanJobs(const Options& options) {
    std::vector<Job> jobs;
    std::vector<FileIdentity> inputs;
    std::vector<FileIdentity> outputs;
    for (const std::string& input : options.inputs) {
        jobs.push_back({input, OutputPathFor(input, options.outputFile, options.outputDir), {}});
        inputs.emplace_back(input);
        outputs.emplace_back(jobs.back().output);
    }
    for (std::size_t index = 0; index < jobs.size(); ++index)
        jobs[index].refusal = Refusal(jobs, inputs, index, outputs);
    return jobs;
}
