#pragma once
// The bounds a benchmark program judges its figures by. Each check prints its figure beside
// its bound; Report() prints them all and gives the program's exit status, 1 when a bound was
// missed or a figure could not be measured. Every bound can be set from the environment
// (its name is printed with it) to try a tighter one, or an impossible one to see the check
// fail.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

class Targets {
public:
    explicit Targets(std::string prefix) : prefix_(std::move(prefix)) {}

    // Holds when measured <= bound. `name` is a word or two ("engine lagged").
    bool AtMost(const std::string& name, double measured, double bound) {
        const std::string variable = Variable(name);
        const double limit = Bound(variable, bound);
        return Add(name, variable, measured, limit, measured <= limit, "<=");
    }
    // Holds when measured >= bound.
    bool AtLeast(const std::string& name, double measured, double bound) {
        const std::string variable = Variable(name);
        const double limit = Bound(variable, bound);
        return Add(name, variable, measured, limit, measured >= limit, ">=");
    }
    // A figure the run could not give: counts as missed.
    void Missing(const std::string& name, const std::string& why) {
        Line line{name, Variable(name), 0, 0, false, ""};
        line.why = why;
        lines_.push_back(line);
        std::printf("target %-44s MISSED (%s)\n", name.c_str(), why.c_str());
        std::fflush(stdout);
    }
    int Report() const {
        int missed = 0;
        std::printf("\n%-44s %12s %4s %10s  %s\n", "target", "measured", "", "bound", "");
        for (const Line& l : lines_) {
            if (!l.held) ++missed;
            if (!l.why.empty())
                std::printf("%-44s %12s %4s %10s  MISSED (%s)\n", l.name.c_str(), "-", "", "-",
                            l.why.c_str());
            else
                std::printf("%-44s %12.3f %4s %10.3f  %-6s (%s)\n", l.name.c_str(), l.measured,
                            l.op.c_str(), l.bound, l.held ? "met" : "MISSED", l.variable.c_str());
        }
        if (lines_.empty()) std::printf("no target was checked\n");
        std::printf("%s: %d of %zu targets missed\n", prefix_.c_str(), missed, lines_.size());
        std::fflush(stdout);
        return missed || lines_.empty() ? 1 : 0;
    }

private:
    struct Line {
        std::string name, variable;
        double measured, bound;
        bool held;
        std::string op, why = "";
    };

    std::string Variable(const std::string& name) const {
        std::string v = prefix_ + "_";
        for (char c : name) {
            const auto u = static_cast<unsigned char>(c);
            if (std::isalnum(u))
                v += static_cast<char>(std::toupper(u));
            else if (v.back() != '_')
                v += '_';
        }
        return v;
    }
    static double Bound(const std::string& variable, double fallback) {
        const char* text = std::getenv(variable.c_str());
        if (!text || !*text) return fallback;
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        return end && *end == 0 ? value : fallback;
    }
    bool Add(const std::string& name, const std::string& variable, double measured, double bound,
             bool held, const char* op) {
        lines_.push_back(Line{name, variable, measured, bound, held, op});
        std::printf("target %-44s %10.3f %s %-10.3g %s\n", name.c_str(), measured, op, bound,
                    held ? "met" : "MISSED");
        std::fflush(stdout);
        return held;
    }

    std::string prefix_;
    std::vector<Line> lines_;
};

}  // namespace bench
