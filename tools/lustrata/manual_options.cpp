// Roff from the option table.
#include "manual_options.h"

#include <CLI/CLI.hpp>

namespace {

// Text as roff: backslashes and hyphens escaped, a line that would start
// with a control character guarded.
std::string Roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            // The test looks at what has been written so far, so the guard goes in at the start of
            // the text and after each newline: ".5" becomes "\&.5", while "0.5" stays as it is.
            if ((c == '.' || c == '\'') && (out.empty() || out.back() == '\n')) out += "\\&";
            out += c;
        }
    }
    return out;
}

void AddCommand(const CLI::App& command, const std::string& path, std::string* out) {
    // CLI11 hides an option by giving it an empty group, so this filter drops hidden options.
    const std::vector<const CLI::Option*> options =
        command.get_options([](const CLI::Option* o) { return !o->get_group().empty(); });
    *out += ".SS \"" + Roff(path) + "\"\n" + Roff(command.get_description()) + "\n";
    for (const CLI::Option* o : options) {
        if (o == command.get_help_ptr()) continue;
        std::string type = o->get_type_name();
        // CLI11 appends validator descriptions to the type name after a colon, so "TEXT:FILE" is
        // cut to "TEXT". Without a colon, find gives npos and the whole name stays.
        type = type.substr(0, type.find(':'));
        if (o->get_positional()) {
            *out += ".TP\n.I " + Roff(o->get_name()) + "\n";
        } else {
            // The first long name stands for the option, with the first short name before it when
            // both exist, as in "-o, --output". An option with short names only keeps what
            // get_name gives.
            std::string name = o->get_lnames().empty() ? o->get_name() : "--" + o->get_lnames()[0];
            if (!o->get_snames().empty() && !o->get_lnames().empty())
                name = "-" + o->get_snames()[0] + ", " + name;
            *out += ".TP\n" + std::string(type.empty() || o->get_type_size() == 0 ? ".B " : ".BI ") +
                    Roff(name) + (type.empty() || o->get_type_size() == 0 ? "" : " \" " + Roff(type) + "\"") +
                    "\n";
        }
        *out += Roff(o->get_description()) + "\n";
    }
    // The filter that accepts everything matters: without an argument CLI11 returns just the
    // subcommands parsed from a command line. Recursion puts a command's own entries before those
    // of its subcommands.
    for (const CLI::App* sub : command.get_subcommands([](const CLI::App*) { return true; }))
        AddCommand(*sub, path + " " + sub->get_name(), out);
}

}  // namespace

std::string ManualOptions(const CLI::App& app) {
    std::string out;
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
        AddCommand(*sub, "lustrata " + sub->get_name(), &out);
    return out;
}
