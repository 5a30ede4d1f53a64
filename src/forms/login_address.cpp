/*
 * Appends the three launch values to the access address as uid, suid and token parameters.
 */
#include "forms/login_address.h"

std::string ComposeLoginAddress(std::string_view access_address, std::string_view user_id,
                                std::string_view second_id, std::string_view login_token) {
  std::string address;
  // The three separators take 18 characters, so 20 spare avoids a reallocation.
  address.reserve(access_address.size() + user_id.size() + second_id.size() + login_token.size() + 20);
  address.append(access_address).append("&uid=").append(user_id);
  address.append("&suid=").append(second_id);
  address.append("&token=").append(login_token);
  return address;
}
