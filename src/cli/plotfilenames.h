#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

// The files the S/N plots of one run go to. With one star field that is
// FILE as given. With several, each star field's name stands for every %n
// in FILE, or is put as -NAME before FILE's extension when it has no %n.
// A name can come from any list row, so it is made a safe part of a file
// name first (plotFileNamePart): no plot ever lands outside the folders
// FILE names, and no two star fields of a run get the same file.
namespace yux3 {

// The longest file name (one part of a path, in bytes) a star field's name
// is shortened to fit: under every file system's 255 bytes, with room for
// the hidden name a save gives its file before the rename.
inline constexpr std::size_t kMaxPlotFileName = 200;

// name as a part of a file name, byte for byte except that
// - '/' and control characters (bytes 0x00-0x1F, 0x7F and U+0080-U+009F)
//   become '_', and so does every byte that is not part of valid UTF-8;
// - a leading '.' becomes '_', so that "." and ".." name no folder and no
//   plot is a hidden file;
// - an empty name becomes "_".
std::string plotFileNamePart(std::string_view name);

// Whether file has a %n for the names to stand for.
bool hasNameMark(std::string_view file);

class PlotFileNames {
public:
    // file is the --plot FILE (ending in .svg or .png); several tells
    // whether the run plans more than one star field.
    PlotFileNames(std::string file, bool several);

    // The file of the next star field of the run, called name. Its part of
    // the file name is cut (between characters) so that no part of the path
    // that holds it is longer than kMaxPlotFileName bytes; when an earlier
    // star field of the run already got the resulting file, "-2", "-3", ...
    // is added to the name part until the file is a new one.
    std::string next(std::string_view name);

private:
    std::string fill(std::string_view part) const;
    std::size_t roomForName() const;

    std::string m_template;  // FILE with %n where the name goes
    bool m_several;
    std::unordered_set<std::string> m_taken;
};

}  // namespace yux3
