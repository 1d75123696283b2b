#pragma once

#include "memory_store.h"
#include "route_table.h"

namespace quelta::cloud {

// POST /auth/register, /auth/login, /auth/refresh, /auth/logout and GET /auth/profile.
RouteTable authRoutes(MemoryStore& store);

// The public view of a user, as the sign-in and profile answers carry it.
Json userJson(const User& user);

}  // namespace quelta::cloud
