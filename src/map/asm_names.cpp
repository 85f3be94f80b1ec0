// The names of the labels of the annotated listing and the control file
// (asm_lines.h): the user's and the map's names first, then a default name
// by class for every other address that the listing names.

#include <cctype>

#include "asm_lines.h"
#include "control_file.h"

namespace {

constexpr char CLASS_LETTERS[] = "RLMTW";  // in the order of deep_label_class, as the deep analysis names them

std::string upper(const std::string& name) {
    std::string out = name;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string default_label_name(deep_label_class label_class, int32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%0*X", CLASS_LETTERS[static_cast<size_t>(label_class)],
                  address > 0xFFFF ? 5 : 4, static_cast<unsigned>(address));
    return text;
}

label_namer::label_namer(const deep_map& map) {
    for (const deep_label& label : map.labels) {
        if (label.name.empty() || !is_usable_label_name(label.name) || taken_.count(upper(label.name)) != 0) continue;
        if (!names_.emplace(label.address, label.name).second) continue;
        taken_.insert(upper(label.name));
    }
}

const std::string& label_namer::name(int32_t address, deep_label_class label_class) {
    auto found = names_.find(address);
    if (found != names_.end()) return found->second;
    std::string name = default_label_name(label_class, address);
    while (taken_.count(upper(name)) != 0) name += '_';
    taken_.insert(upper(name));
    return names_.emplace(address, name).first->second;
}
