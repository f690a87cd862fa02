#pragma once
// The installation's own files, which the front-end needs to start again: the file manager asks a
// second time before it removes or moves one of them or a folder that holds one.
#include <optional>
#include <string>

// What of the installation the entry name in the folder fd is or holds, for the second question
// ("the configuration conf_quillmate.xml"); nothing when it is none of them. Entries are told by
// identity, so another path to them (a link above, a second name) is found too; a link to one of
// them is only a link.
std::optional<std::string> installation_part(int fd, const std::string& name);
