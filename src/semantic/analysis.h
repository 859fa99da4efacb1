// A file's semantic model and its flow, made once per file for every rule that reads them.
#pragma once

#include <memory>

#include "semantic/flow.h"
#include "semantic/imported_names.h"
#include "semantic/model.h"

namespace semantic {

class Analysis {
  public:
    // `imports` (may be null: the module directory is not known) tells what the file's imports
    // declare.
    Analysis(const TLexer& lexer, const syntax::SyntaxTree& tree,
             std::shared_ptr<const ModuleFacts> module = nullptr,
             std::shared_ptr<const ImportedNames> imports = nullptr)
        : _model(lexer, tree, std::move(module)), _flow(_model), _imports(std::move(imports)) {}

    const Model& model() const { return _model; }
    const Flow& flow() const { return _flow; }
    const syntax::SyntaxTree& tree() const { return _model.tree(); }
    const TLexer& lexer() const { return _model.lexer(); }
    const ImportedNames* imports() const { return _imports.get(); }
    // For an analysis made before its file's imports were known (they change no model).
    void setImports(std::shared_ptr<const ImportedNames> imports) { _imports = std::move(imports); }

  private:
    Model _model;
    Flow _flow;
    std::shared_ptr<const ImportedNames> _imports;
};

}  // namespace semantic
