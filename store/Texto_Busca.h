// How the journal's texts are searched: an operator typing "oleo" or "ÓLEO" finds "Temp. Óleo".
// Both the stored text and what is typed are folded the same way: lower case, Portuguese (and
// other Latin) accents and the cedilla taken off.
#pragma once

#include <string>
#include <string_view>

std::string Dobra_Texto(std::string_view utf8);
