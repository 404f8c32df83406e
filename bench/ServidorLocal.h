// The stand-in school server inside a benchmark's process, on a free
// loopback port, serving on its own thread until the object goes away.
#pragma once

#include "school/Servidor.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

class ServidorLocal {
public:
    // Books and users from `conteudo`, media from `midia`, the certificate
    // and key made by scripts/make-certs in `certs`.
    ServidorLocal(const std::filesystem::path& conteudo, const std::filesystem::path& midia, const std::filesystem::path& certs)
        : m_servidor(config(conteudo, midia, certs))
    {
        std::string erro;
        if (!m_servidor.iniciar(erro)) {
            std::fprintf(stderr, "%s\n", erro.c_str());
            return;
        }
        m_serve = std::thread([this] { m_servidor.executar(); });
    }
    ~ServidorLocal()
    {
        if (m_serve.joinable()) {
            m_servidor.parar();
            m_serve.join();
        }
    }
    bool serve() const { return m_serve.joinable(); }
    int porta() const { return m_servidor.porta(); }

private:
    static aula::school::ConfigServidor config(const std::filesystem::path& conteudo, const std::filesystem::path& midia,
        const std::filesystem::path& certs)
    {
        aula::school::ConfigServidor c;
        c.conteudo = conteudo;
        c.midia = midia;
        c.certificado = certs / "server.crt";
        c.chave = certs / "server.key";
        c.porta = 0;
        return c;
    }

    aula::school::Servidor m_servidor;
    std::thread m_serve;
};
