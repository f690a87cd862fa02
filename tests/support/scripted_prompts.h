#pragma once
// A prompt table for tests: it answers the questions it was told to expect, in their order, and
// records every question asked. A question it was not told to expect fails the test at once and is
// answered no (or cancelled), so nothing waits for an answer that never comes.
#include "model.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct Question {
    enum Kind { YesNo, Text };
    Kind kind = YesNo;
    std::string title;  // a yes-or-no question's title, or the keyboard's (not matched for a text)
    std::string text;   // the question's message, or the text the keyboard starts from
};

// "CONFIRM DELETE: Delete /a?..." or "text from \"name me\"", for failure messages.
std::string describe(const Question& question);

class ScriptedPrompts {
public:
    // Takes the place of the model's prompt table; construct it after the model is set up.
    ScriptedPrompts();
    // Puts the replaced table back; a question still expected fails the test.
    ~ScriptedPrompts();
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    // Expects a yes-or-no question with the title whose message holds part, and answers it; while
    // it is shown, meanwhile runs (what someone else does to the storage in that time).
    ScriptedPrompts& yes_no(const std::string& title, bool answer, const std::string& part = "",
                            std::function<void()> meanwhile = {});
    // Expects a text asked from initial, and answers it (nothing: the user cancels); before the
    // answer is given, meanwhile runs.
    ScriptedPrompts& text(const std::string& initial, std::optional<std::string> answer,
                          std::function<void()> meanwhile = {});

    const std::vector<Question>& asked() const { return asked_; }
    // The questions expected but not asked yet.
    std::size_t pending() const { return expected_.size() - next_; }

private:
    struct Expected {
        Question question;  // for a yes-or-no question, text is the part the message must hold
        bool yes = false;
        std::optional<std::string> text;
        std::function<void()> meanwhile;
    };
    // The next expected question when it matches the one asked; nothing (and a failure) otherwise.
    const Expected* take(const Question& asked);

    std::vector<Expected> expected_;
    std::size_t next_ = 0;
    std::vector<Question> asked_;
    Prompts saved_;
};

// Installs a table that fails the test on any question: the default of every in-process test.
void forbid_prompts();
