-- Neovim's own LSP client against knurl --lsp: the diagnostics of the fixture must be the ones
-- the command line lists; a quick fix and a disable-line action must change the buffer as
-- expected; hover shows a rule's documentation; Markdown and the rules file are not inspected; the
-- rules file saved in the editor or written by another program applies at once; formatting and
-- "Fix all" keep a mark on a line they do not change; settings choose the rules. Run by run.sh;
-- ends Neovim with status 0 when everything held, 1 otherwise.
local knurl = os.getenv('KNURL')
local fixture = os.getenv('FIXTURE')
local listing = os.getenv('LISTING')

local failures = 0
local function fail(text)
  failures = failures + 1
  io.stderr:write('FAIL: ' .. text .. '\n')
end
local function expect_equal(actual, expected, what)
  if actual ~= expected then
    fail(what .. ': expected ' .. vim.inspect(expected) .. ', got ' .. vim.inspect(actual))
  end
end

local function diagnostics(buf)
  local list = vim.diagnostic.get(buf)
  table.sort(list, function(a, b)
    return a.lnum < b.lnum or (a.lnum == b.lnum and a.col < b.col)
  end)
  return list
end

local function line(buf, n)
  return vim.api.nvim_buf_get_lines(buf, n - 1, n, true)[1]
end

-- Runs the code action titled `title` at the start of line `n`, as a user picking it would.
function run_action(buf, n, title)
  vim.api.nvim_win_set_cursor(0, { n, 0 })
  local before = vim.api.nvim_buf_get_changedtick(buf)
  local offered = {}
  vim.ui.select = function(items, _, on_choice)
    for _, item in ipairs(items) do
      table.insert(offered, item[2].title)
      if item[2].title == title then
        return on_choice(item)
      end
    end
    on_choice(nil)
  end
  vim.lsp.buf.code_action()
  if not vim.wait(10000, function() return vim.api.nvim_buf_get_changedtick(buf) ~= before end, 20) then
    fail('"' .. title .. '" changed nothing; offered: ' .. vim.inspect(offered))
  end
end

local function request(buf, method, params)
  local answers = vim.lsp.buf_request_sync(buf, method, params, 10000) or {}
  for _, answer in pairs(answers) do
    return answer.result, answer.err
  end
end

local function attach(client, path, lines)
  vim.fn.writefile(lines, path)
  vim.cmd('edit ' .. vim.fn.fnameescape(path))
  local buf = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(buf, client)
  return buf
end

-- Waits until the buffer's diagnostics are `count` (a number) or pass `count` (a function).
local function wait_for(buf, count, what)
  local test = type(count) == 'function' and count or function(list) return #list == count end
  if not vim.wait(10000, function() return test(vim.diagnostic.get(buf)) end, 20) then
    fail(what .. ': ' .. vim.inspect(diagnostics(buf)))
  end
end

local function has_rule(rule)
  return function(list)
    for _, d in ipairs(list) do
      if d.code == rule then return true end
    end
    return false
  end
end

-- Hover on a diagnostic shows its rule's documentation.
function check_hover(buf)
  vim.api.nvim_set_current_buf(buf)
  vim.api.nvim_win_set_cursor(0, { 3, 15 })  -- on the comma of "width:Int,height"
  local result = request(buf, 'textDocument/hover', vim.lsp.util.make_position_params())
  local text = result and result.contents and result.contents.value or ''
  expect_equal(result and result.contents.kind, 'markdown', 'hover kind')
  if not text:find('**style/space_after_comma**', 1, true) or not text:find('comma', 20, true) then
    fail('hover text: ' .. vim.inspect(result))
  end
  vim.api.nvim_win_set_cursor(0, { 1, 3 })
  expect_equal(request(buf, 'textDocument/hover', vim.lsp.util.make_position_params()), nil,
    'hover away from a diagnostic')
end

-- A Markdown file and the rules file are not BlitzMax: no diagnostics, nothing to fix.
function check_other_languages(client)
  local dir = vim.fn.fnamemodify(fixture, ':h')
  for _, name in ipairs({ 'README.md', 'knurl_rules.ini' }) do
    local buf = attach(client, dir .. '/' .. name, { 'Local a,b', 'Type Foo' })
    local actions = request(buf, 'textDocument/codeAction', {
      textDocument = { uri = vim.uri_from_bufnr(buf) },
      range = { start = { line = 0, character = 0 }, ['end'] = { line = 0, character = 0 } },
      context = { diagnostics = {} },
    })
    expect_equal(#(actions or {}), 0, name .. ' code actions')
    expect_equal(#vim.diagnostic.get(buf), 0, name .. ' diagnostics')
  end
end

-- The rules file edited and saved in the editor applies to the open documents at once.
function check_rules_file_saved_in_the_editor(buf, client)
  local rules = vim.fn.fnamemodify(fixture, ':h') .. '/knurl_rules.ini'
  local rules_buf = attach(client, rules, {})
  vim.api.nvim_buf_set_lines(rules_buf, 0, -1, true,
    { '[style/space_after_comma]', 'enabled = false' })
  vim.cmd('silent write')
  wait_for(buf, 0, 'after the rules file switched the comma rule off')
  vim.api.nvim_buf_set_lines(rules_buf, 0, -1, true, { '[style/space_after_comma]', 'enabled = true' })
  vim.cmd('silent write')
  wait_for(buf, 1, 'after the rules file switched it on again')
  -- Written by another program, with no word from the editor.
  vim.fn.writefile({ '[style/space_after_comma]', 'enabled = false' }, rules)
  wait_for(buf, 0, 'after another program switched the comma rule off')
  vim.fn.writefile({ '[style/space_after_comma]', 'enabled = true' }, rules)
  wait_for(buf, 1, 'after another program switched it on again')
  vim.api.nvim_set_current_buf(buf)
end

-- Formatting and "Fix all" change the offending lines only: a mark on a line between stays.
function check_small_edits(client)
  local dir = vim.fn.fnamemodify(fixture, ':h')
  local lines = { 'Local a,b', "' a line nobody fixes", 'Local c,d' }
  local fixed = { 'Local a, b', "' a line nobody fixes", 'Local c, d' }
  local format = vim.lsp.buf.format and function() vim.lsp.buf.format({ async = false }) end
    or function() vim.lsp.buf.formatting_sync(nil, 10000) end
  for _, how in ipairs({ 'format', 'fix all' }) do
    local buf = attach(client, dir .. '/' .. how:gsub(' ', '_') .. '.bmx', lines)
    wait_for(buf, 2, how .. ': the diagnostics')
    vim.api.nvim_buf_set_mark(buf, 'a', 2, 4, {})
    if how == 'format' then
      format()
    else
      run_action(buf, 1, 'Fix all knurl offenses')
    end
    vim.wait(10000, function() return line(buf, 3) == fixed[3] end, 20)
    expect_equal(table.concat(vim.api.nvim_buf_get_lines(buf, 0, -1, true), '\n'),
      table.concat(fixed, '\n'), how .. ': the text')
    local mark = vim.api.nvim_buf_get_mark(buf, 'a')
    expect_equal(mark[1] .. ':' .. mark[2], '2:4', how .. ': the mark on the untouched line')
  end
end

-- Settings as the command line's options: ignore the style rules, then no longer.
function check_settings(buf, client)
  vim.api.nvim_set_current_buf(buf)
  local c = vim.lsp.get_client_by_id(client)
  c.notify('workspace/didChangeConfiguration', { settings = { knurl = { ignore = 'style' } } })
  wait_for(buf, 0, 'with the style rules ignored')
  c.notify('workspace/didChangeConfiguration',
    { settings = { knurl = { ignore = vim.NIL, select = { 'style/space_after_comma' } } } })
  wait_for(buf, has_rule('style/space_after_comma'), 'with the comma rule selected')
  expect_equal(#vim.diagnostic.get(buf), 1, 'diagnostics with the comma rule selected')
end

local function main()
  vim.cmd('edit ' .. vim.fn.fnameescape(fixture))
  local buf = vim.api.nvim_get_current_buf()
  local client = vim.lsp.start_client({
    name = 'knurl',
    cmd = { knurl, '--lsp' },
    root_dir = vim.fn.fnamemodify(fixture, ':h'),
  })
  assert(client, 'the server did not start')
  vim.lsp.buf_attach_client(buf, client)
  if not vim.wait(10000, function() return #vim.diagnostic.get(buf) > 0 end, 20) then
    error('no diagnostics arrived')
  end

  -- The command line's own JSON report of the fixture.
  local report = vim.fn.json_decode(table.concat(vim.fn.readfile(listing), '\n'))
  local listed = report.files[1].offenses
  local got = diagnostics(buf)
  expect_equal(#got, #listed, 'number of diagnostics')
  for i, want in ipairs(listed) do
    local d = got[i] or {}
    local where = want.line .. ':' .. want.column
    expect_equal(d.lnum and d.lnum + 1, want.line, where .. ' line')
    expect_equal(d.col and d.col + 1, want.column, where .. ' column')
    expect_equal(d.end_col and d.end_col + 1, want.end_column, where .. ' end column')
    expect_equal(d.code, want.rule, where .. ' rule')
    expect_equal(d.message, want.message, where .. ' message')
    expect_equal(d.source, 'knurl', where .. ' source')
    expect_equal(d.severity, want.severity == 'error' and vim.diagnostic.severity.ERROR
      or vim.diagnostic.severity.WARN, where .. ' severity')
  end

  -- The quick fix of the comma after the multi-byte text, then the disable-line action.
  run_action(buf, 2, 'Fix: Space missing after comma')
  expect_equal(line(buf, 2), 'Local title$ = "Ça 😀", x:Int', 'line 2 after the fix')
  run_action(buf, 5, 'Disable style/type_name_prefix for this line')
  expect_equal(line(buf, 5), "Type Player ' knurl:disable-line style/type_name_prefix",
    'line 5 after the disable action')

  -- The server inspects the edited buffer: only the comma on line 3 is left.
  local settled = vim.wait(10000, function() return #vim.diagnostic.get(buf) == 1 end, 20)
  local left = diagnostics(buf)
  if not settled or left[1].lnum ~= 2 or left[1].code ~= 'style/space_after_comma' then
    fail('after the edits: ' .. vim.inspect(left))
  end

  check_hover(buf)
  check_other_languages(client)
  check_rules_file_saved_in_the_editor(buf, client)
  check_small_edits(client)
  check_settings(buf, client)

  vim.lsp.stop_client(client)
end

local ok, err = pcall(main)
if not ok then
  fail(tostring(err))
end
if failures > 0 then
  vim.cmd('cquit 1')
end
io.stderr:write('ok\n')
vim.cmd('qall!')
