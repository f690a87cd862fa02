/*
 * Answers the model's prompts from a script by replacing the callbacks in its global prompt table.
 * A test queues questions with the chained yes_no and text calls; when the code under test asks,
 * the callback passes the question to take, which checks it against the head of the queue. The
 * destructor reports what was never asked and restores the table.
 */
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

std::string describe(const Question& question) {
    if (question.kind == Question::Text) return "text from \"" + question.text + "\"";
    return question.title + ": " + question.text;
}

ScriptedPrompts::ScriptedPrompts() : saved_(model.prompts) {
    // Both callbacks hold this, so the object must live as long as they stay in the table.
    model.prompts.yes_no = [this](const std::string& title, const std::string& message) {
        const Expected* found = take(Question{Question::YesNo, title, message});
        // found points into expected_, so meanwhile must not queue further questions: growing the
        // vector could move the entry before its answer is read.
        if (found && found->meanwhile) found->meanwhile();
        return found && found->yes;
    };
    model.prompts.text = [this](const std::string& initial, const std::string& title,
                                 const TextFollower&) -> std::optional<std::string> {
        const Expected* found = take(Question{Question::Text, title, initial});
        if (!found) return std::nullopt;
        if (found->meanwhile) found->meanwhile();
        return found->text;
    };
}

ScriptedPrompts::~ScriptedPrompts() {
    // Entries used up by a mismatch are already behind next_ and are not reported twice.
    for (std::size_t i = next_; i < expected_.size(); ++i)
        ADD_FAILURE() << "expected question not asked: " << describe(expected_[i].question);
    model.prompts = saved_;
}

ScriptedPrompts& ScriptedPrompts::yes_no(const std::string& title, bool answer, const std::string& part,
                                         std::function<void()> meanwhile) {
    expected_.push_back(Expected{Question{Question::YesNo, title, part}, answer, std::nullopt, std::move(meanwhile)});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::text(const std::string& initial, std::optional<std::string> answer,
                                       std::function<void()> meanwhile) {
    expected_.push_back(
        Expected{Question{Question::Text, "", initial}, false, std::move(answer), std::move(meanwhile)});
    return *this;
}

const ScriptedPrompts::Expected* ScriptedPrompts::take(const Question& asked) {
    asked_.push_back(asked);
    if (next_ >= expected_.size()) {
        ADD_FAILURE() << "unexpected question: " << describe(asked);
        return nullptr;
    }
    const Expected& expected = expected_[next_];
    const Question& wanted = expected.question;
    // A text must start from exactly the expected string, its title ignored. A yes-or-no needs the
    // exact title but only part of the message, so an empty part fits any message.
    const bool matches = wanted.kind == asked.kind &&
                         (asked.kind == Question::Text ? asked.text == wanted.text
                                                       : asked.title == wanted.title &&
                                                             asked.text.find(wanted.text) != std::string::npos);
    // A question asked in the place of the expected one takes its place: one failure, not two.
    ++next_;
    if (!matches) {
        ADD_FAILURE() << "unexpected question: " << describe(asked) << "\n  expected: " << describe(wanted);
        return nullptr;
    }
    return &expected;
}

// These callbacks hold no object, so they can stay until the table is replaced, for instance by
// assigning a new Model.
void forbid_prompts() {
    model.prompts.yes_no = [](const std::string& title, const std::string& message) {
        ADD_FAILURE() << "unexpected question: " << describe(Question{Question::YesNo, title, message});
        return false;
    };
    model.prompts.text = [](const std::string& initial, const std::string&, const TextFollower&) -> std::optional<std::string> {
        ADD_FAILURE() << "unexpected question: " << describe(Question{Question::Text, "", initial});
        return std::nullopt;
    };
}
