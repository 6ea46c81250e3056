#pragma once

// RemoteButtonDao is declared beside RemoteDao.
#include "core/database/daos/remote_dao.h"
