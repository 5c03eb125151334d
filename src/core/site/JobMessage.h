#pragma once
// A message that a worker records for its page; the page shows the messages in order, each
// in a message box with its icon and an OK button, after the worker has ended.
#include <string>
#include <vector>

enum class JobMessageIcon { Error, Warning, Information };

struct JobMessage {
    std::string Text;
    JobMessageIcon Icon = JobMessageIcon::Error;

    bool operator==(const JobMessage&) const = default;
};

using JobMessages = std::vector<JobMessage>;
