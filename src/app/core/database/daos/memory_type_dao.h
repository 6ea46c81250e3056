#pragma once

// MemoryTypeDao is declared beside MemoryDao.
#include "core/database/daos/memory_dao.h"
