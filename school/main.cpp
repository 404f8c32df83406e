// aula-school: the stand-in school server.

#include "school/Servidor.h"

#include <csignal>
#include <cstring>
#include <iostream>
#include <pthread.h>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace aula::school;

namespace {

// Turns the command line into a ConfigServidor, runs the server with it and leaves when a signal
// asks it to. Defaults are set first, then options overwrite them from left to right, and the
// help, check and hash options end the program on the spot. After parsing, the order matters:
// block the signals, start the server, start the thread that waits for a signal, announce the
// address, then stay in executar until that thread calls parar. A bad command line exits with 2, a
// failed start with 1.
const char* k_ajuda = R"(usage: aula-school --content DIR [options]
       aula-school --check FILE
       aula-school --hash-password < password

The stand-in school server: the school's command protocol and media folder
over HTTPS.

  --content DIR        books are DIR/books/*.json (one content file per book),
                       users are DIR/users.json
  --media DIR          media folder: one folder per book name holding
                       "Audios/" and "Imagens/" (default: demo/media in the
                       folder of this program); a missing folder is a
                       warning, and every media request then answers 404
  --listen HOST:PORT   address to listen on (default 127.0.0.1:8443); port 0
                       picks a free port. Once ready the server prints
                       "listening on HOST:PORT" on stdout.
  --cert FILE          server certificate, PEM (default: demo/certs/server.crt
                       in the folder of this program; scripts/make-certs
                       makes one)
  --key FILE           its private key, PEM (default: demo/certs/server.key)
  --state FILE         SQLite file for uploads and the e-mail outbox (default:
                       kept in memory, lost at exit)
  --requests-log FILE  append one JSON line per request: {"path", "command",
                       "params" (percent-decoded; "senha" and "codigo" written
                       as "***"), "status" (0 with "closed" when a fault rule
                       closed the connection)}
  --faults FILE        fault rules, a JSON array read again whenever the file
                       changes; the first matching rule applies:
                         {"command": NAME | "path": PATH | "path_prefix": P,
                          "delay_ms": N, "status": S, "body": "raw reply",
                          "close": true, "times": N}
                       delay_ms waits before answering; status answers with S;
                       body answers with exactly that text; close drops the
                       connection without answering; times limits how often
                       the rule applies
  --web DIR            the web build of the app, served under /app/ (default:
                       web/ beside this program, when it is there)
  --check FILE         validate one content file and print what the server
                       would serve from it (codes, lessons, records); exits
                       non-zero with the reason on a broken file
  --hash-password      read a password on stdin and print its hash for the
                       "senha" of a user in users.json
  --help               this text

Addresses served, under /nimbozerkonew/ (production) and /nimbozerko30/
(staging) alike:
  ws/executa.aspx?comando=NAME&KEY=VALUE...   the commands: login_mobile,
      login_unidade, login, envia_email, pegaDadosQR, pegaAtvsLivro,
      adm_pega_livros, registraAtvQR, trabalho_aluno, pegaRegistros; the reply
      is an HTML page whose <span id="Label1"> carries the payload
  NimboQR/NovoQR/BOOK NAME/Audios/NAME.mp3, .../Imagens/NAME.jpg|png   media
and /conectividade (connectivity check, 200) and
/plx/infrastructure/aluno_index.html (student portal page).

SIGINT or SIGTERM stops the server cleanly.
)";

// Linux exposes the running executable as the link /proc/self/exe, so the default paths do not
// depend on the folder the program is started from. If the link cannot be read, the current folder
// is used; the error_code overload reports that without throwing.
fs::path pasta_do_programa()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

// Returns false on a malformed address. The host is written before the port is checked, so the
// outputs mean nothing after false.
bool separar_endereco(const std::string& s, std::string& host, int& porta)
{
    // The last colon separates the port, so an IPv6 host keeps its own colons: "[::1]:8443" splits
    // into "[::1]" and "8443". An empty host or an empty port is refused here, which also keeps an
    // empty string from reaching stoi.
    auto i = s.rfind(':');
    if (i == std::string::npos || i == 0 || i + 1 == s.size())
        return false;
    host = s.substr(0, i);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    std::string p = s.substr(i + 1);
    // At most five characters, digits only: signs and spaces are refused, and stoi sees 99999 at
    // most, so it cannot overflow. The range check below then turns down 65536 to 99999, while 0
    // passes.
    if (p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos)
        return false;
    porta = std::stoi(p);
    return porta <= 65535;
}

}   // namespace

int main(int argc, char** argv)
{
    ConfigServidor config;
    fs::path base = pasta_do_programa();
    config.midia = base / "demo" / "media";
    config.certificado = base / "demo" / "certs" / "server.crt";
    config.chave = base / "demo" / "certs" / "server.key";
    // Unlike the other defaults, this one is set only if the folder exists; otherwise config.web
    // keeps its initial value unless --web is given.
    if (std::error_code ec; fs::is_directory(base / "web", ec))
        config.web = base / "web";
    bool temConteudo = false;

    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the current option. It captures i by reference and advances it,
        // so the loop does not read the value as an option; whatever follows is accepted, even
        // text starting with dashes. With nothing left it exits at once.
        auto valor = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "aula-school: " << a << " needs a value (see --help)\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::cout << k_ajuda;
            return 0;
        } else if (a == "--check") {
            // The result of the check becomes the exit status. Options after this one are not
            // read, and --content is not needed.
            return checar_arquivo(valor(), std::cout, std::cerr);
        } else if (a == "--hash-password") {
            std::string senha;
            // getline drops the newline, so the hash covers the password alone. Reading it from
            // stdin keeps it out of the process's argument list.
            std::getline(std::cin, senha);
            std::cout << gerar_hash_senha(senha) << '\n';
            return 0;
        } else if (a == "--content") {
            config.conteudo = valor();
            temConteudo = true;
        } else if (a == "--media") {
            config.midia = valor();
        } else if (a == "--listen") {
            std::string v = valor();
            if (!separar_endereco(v, config.host, config.porta)) {
                std::cerr << "aula-school: --listen expects HOST:PORT, got \"" << v << "\"\n";
                return 2;
            }
        } else if (a == "--cert") {
            config.certificado = valor();
        } else if (a == "--key") {
            config.chave = valor();
        } else if (a == "--state") {
            config.estado = valor();
        } else if (a == "--requests-log") {
            config.logRequisicoes = valor();
        } else if (a == "--web") {
            config.web = valor();
        } else if (a == "--faults") {
            config.falhas = valor();
        } else {
            std::cerr << "aula-school: unknown option \"" << a << "\" (see --help)\n";
            return 2;
        }
    }
    if (!temConteudo) {
        std::cerr << "aula-school: --content DIR is required (see --help)\n";
        return 2;
    }

    // Signals are taken by one thread with sigwait; every other thread,
    // the server's pool included, inherits the mask.
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGINT);
    sigaddset(&sinais, SIGTERM);
    // Must come before any thread is created, since a thread takes its creator's mask. A thread
    // with these signals unblocked could receive one and end the process by the default action,
    // and sigwait needs them blocked.
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);

    Servidor servidor(config);
    std::string erro;
    // A failed start returns before the watcher thread exists; destroying a std::thread that is
    // still joinable would terminate the program.
    if (!servidor.iniciar(erro)) {
        std::cerr << "aula-school: " << erro << '\n';
        return 1;
    }
    for (const auto& w : servidor.avisos())
        std::cerr << "aula-school: warning: " << w << '\n';

    // Waits for one of the two signals. A signal that came since the mask was set is still
    // pending, so sigwait returns with it at once. Calling parar from an ordinary thread avoids
    // the limits on what a signal handler may do.
    std::thread vigia([&] {
        int s = 0;
        sigwait(&sinais, &s);
        servidor.parar();
    });

    // The port is asked of the server, not of config, because port 0 is replaced by a free one.
    // endl flushes, so a program reading this line through a pipe gets it before executar blocks.
    std::cout << "listening on " << config.host << ":" << servidor.porta() << std::endl;
    servidor.executar();

    // Stopped by a signal: the watcher has already returned.
    vigia.join();
    std::cout << "stopped" << std::endl;
    return 0;
}
