#pragma once
// The skin author's check: a skin's two files, every image and font they name and the skin's own
// icons, read as the front-end reads them, with each problem tied to the line that causes it.
#include <string>
#include <vector>

struct SkinProblem {
    std::string file;  // relative to the base directory
    long line = 0;     // 0: the file as a whole
    std::string message;
};

// Checks the skin in the skin directory of the paths handed over (config/paths.h), by its name. Needs SDL's video mode
// and SDL_ttf started; opens files only to read them and leaves every record alone.
std::vector<SkinProblem> check_skin();

// The problem as one line of the report: "FILE:LINE: message".
std::string problem_line(const SkinProblem& problem);
