/*
 * Maps the login fields to and from the configuration's connection record. Storing saves the
 * configuration at once.
 */
#include "app/dialogs/ConfigLoginStore.h"

CLoginFields CConfigLoginStore::GetLogin() {
  const CConnectionSettings& connection = m_config.GetConnection();
  // Any nonzero flag reads as remembered.
  return CLoginFields{connection.m_user, connection.m_password, connection.m_savePassword != 0};
}

void CConfigLoginStore::StoreLogin(const CLoginFields& fields) {
  CConnectionSettings& connection = m_config.GetConnection();
  connection.m_user = fields.user;
  connection.m_password = fields.password;
  connection.m_savePassword = fields.savePassword ? 1 : 0;
  m_config.Save();
}
