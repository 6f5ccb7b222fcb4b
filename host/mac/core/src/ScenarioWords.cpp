/*
 * Splits a line into words at spaces and tabs, with double quotes keeping blanks inside a word.
 */
#include "host/ScenarioWords.h"

namespace host {

bool SplitScenarioWords(const std::string& line, std::vector<std::string>& words)
{
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            bool closed = false;
            for (++i; i < line.size(); ++i) {
                // A backslash takes the next character literally, so \" does not close the word
                // and \n is just n.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    word += line[++i];
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    word += line[i];
                }
            }
            // On failure, words keeps those finished before the open quote.
            if (!closed)
                return false;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                word += line[i++];
        }
        // Reached for "" too, so an empty quoted word counts.
        words.push_back(word);
    }
    return true;
}

}  // namespace host
