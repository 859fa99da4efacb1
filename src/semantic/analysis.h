// A file's semantic model and its flow, made once per file for every rule that reads them.
#pragma once

#include <memory>

#include "semantic/flow.h"
#include "semantic/model.h"

namespace semantic {

class Analysis {
  public:
    Analysis(const TLexer& lexer, const syntax::SyntaxTree& tree,
             std::shared_ptr<const ModuleFacts> module = nullptr)
        : _model(lexer, tree, std::move(module)), _flow(_model) {}

    const Model& model() const { return _model; }
    const Flow& flow() const { return _flow; }
    const syntax::SyntaxTree& tree() const { return _model.tree(); }
    const TLexer& lexer() const { return _model.lexer(); }

  private:
    Model _model;
    Flow _flow;
};

}  // namespace semantic
