// Who is at the console: the login name the journal records for an operator's action.
#pragma once

#include <string>

// The effective user's login name from the user database; else $USER, else $LOGNAME; else "?".
std::string Nome_Usuario_Login();
