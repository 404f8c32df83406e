// The web build of the app, served under /app/ from one flat folder: the
// right types, gzip copies where the client takes them, long caching for
// files whose names carry their hash.
#pragma once

#include <filesystem>
#include <string>

namespace httplib {
struct Request;
struct Response;
}

namespace aula::school {

inline const std::string k_app = "/app/";

// Serves `caminho` (the request path, starting with /app) from `pasta`;
// returns the HTTP status it set.
int servir_app(const std::filesystem::path& pasta, const std::string& caminho, const httplib::Request& req,
    httplib::Response& res);

}   // namespace aula::school
