/*
 * Returns the constants of version_data.h, singly or joined into one text.
 */
#include "version.h"

#include "version_data.h"

namespace version {

const char* number() {
    return kNumber;
}

const char* commit() {
    return kCommit;
}

std::string text(std::string_view program) {
    std::string line(program);
    line.append(" ").append(kNumber);
    // With no commit the text stays one line.
    if (*kCommit != '\0')
        line.append("\ncommit ").append(kCommit);
    return line;
}

} // namespace version
