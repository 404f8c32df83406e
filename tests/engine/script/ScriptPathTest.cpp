/*
 * Checks how the script language reads a node path and the text around it. A Cursor walks one
 * command line: parse_path takes the path from its front as a list of steps, and word or
 * rest_verbatim then reads on from where the cursor stands. Good paths are compared as a flattened
 * step list plus the kept source text; bad ones must throw Failure with an exact reason. No design
 * is loaded, so the node names need not exist.
 */
#include "engine/script/ScriptPath.h"

#include <gtest/gtest.h>

using engine::script::Cursor;
using engine::script::Failure;
using engine::script::Path;
using engine::script::Step;

namespace {

// Steps as one line: Name, #k, "text", @Type.field[i].
std::string steps_of(const Path& p)
{
    std::string out;
    for (const Step& s : p.steps) {
        if (!out.empty())
            out += " | ";
        switch (s.kind) {
        case Step::Kind::Name:
            out += "name " + s.name;
            break;
        case Step::Kind::Child:
            // A Child step has to carry an index, because it is read here without a check.
            out += "child " + std::to_string(*s.index);
            break;
        case Step::Kind::Text:
            out += "text <" + s.name + ">";
            break;
        case Step::Kind::Field:
            // The index is printed only when present, so @Tipo.itens and @Tipo.itens[0] would give
            // different lines.
            out += "field " + s.name + "." + s.field + (s.index ? "[" + std::to_string(*s.index) + "]" : "");
            break;
        }
    }
    return out;
}

}   // namespace

TEST(ScriptPath, ReadsStepsUpToTheFirstSpaceOutsideQuotes)
{
    struct Case {
        const char* line;
        const char* steps;
        const char* source;
        const char* rest;   // what the next word of the command reads
    };
    const Case cases[] = {
        { "  Painel/#4/#0 depois", "name Painel | child 4 | child 0", "Painel/#4/#0", "depois" },
        { R"("a/b \"c\" \\ d"/Rotulo == x)", R"(text <a/b "c" \ d> | name Rotulo)", R"("a/b \"c\" \\ d"/Rotulo)", "==" },
        { "@Tipo.itens[12]/Botao", "field Tipo.itens[12] | name Botao", "@Tipo.itens[12]/Botao", "" },
        { R"("x\y")", R"(text <x\y>)", R"("x\y")", "" },   // only \" and \\ are escapes
        { "Painel/#1\tfim", "name Painel | child 1", "Painel/#1", "fim" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Cursor cur(c.line);
        Path p = engine::script::parse_path(cur);
        EXPECT_EQ(steps_of(p), c.steps);
        EXPECT_EQ(p.source, c.source);
        // The same cursor reads on after the parser, which shows where the path stopped: in the
        // last case the tab ends it and the next word is "fim".
        EXPECT_EQ(cur.word(), c.rest);
    }
}

TEST(ScriptPath, MalformedPathsAreRefusedWithTheReason)
{
    struct Case {
        const char* line;
        const char* reason;
    };
    // "#1234567890" is all digits and still refused, so an index is bounded in size as well as in
    // form.
    const Case cases[] = {
        { "   ", "missing node path" },
        { "Painel//Botao", "empty step in path" },
        { "Painel/", "empty step in path" },
        { "Painel/#x", "bad index in path step \"#x\"" },
        { "Painel/#1234567890", "bad index in path step \"#1234567890\"" },
        { "@Tipo.itens1]", "bad index in path step \"@Tipo.itens1]\"" },
        { "@Tipo", "\"@Tipo\" is not @Type.field" },
        { "@.campo", "\"@.campo\" is not @Type.field" },
        { R"("a"b)", "unexpected 'b' after a quoted step in path" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Cursor cur(c.line);
        try {
            engine::script::parse_path(cur);
            ADD_FAILURE() << "accepted";
        } catch (const Failure& f) {
            EXPECT_EQ(f.reason, c.reason);
        }
    }
}

TEST(ScriptPath, CursorKeepsTypedTextAsWritten)
{
    Cursor c("type Campo  olá \r");
    EXPECT_EQ(c.word(), "type");
    EXPECT_EQ(c.word(), "Campo");
    EXPECT_EQ(c.rest_verbatim(), " olá \r");   // one separating space goes, nothing else
    EXPECT_TRUE(c.at_end());
    EXPECT_EQ(engine::script::trim(" \t olá \r\n"), "olá");
}
