/*
 * Returns the command vocabulary as one static list, which is empty.
 */
#include "vocabulary.h"

namespace bramblet {

const std::vector<CommandWord> &commandVocabulary()
{
    static const std::vector<CommandWord> words = {};
    return words;
}

} // namespace bramblet
