#pragma once

#include <string>
#include <string_view>

// The login page's address: the access address followed by the three launch values. The values go in
// exactly as the launcher wrote them: operators hand out tokens that are already in the form their
// login page expects, so nothing is escaped here.
std::string ComposeLoginAddress(std::string_view access_address, std::string_view user_id,
                                std::string_view second_id, std::string_view login_token);
