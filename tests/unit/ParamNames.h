#pragma once

#include <cctype>
#include <string>

// A parameterised test's name from its case's description: letters and
// digits kept, everything else '_'.
inline std::string TestNameFrom(std::string text) {
    for (char& c : text) {
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return text;
}
