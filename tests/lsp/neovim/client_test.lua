-- Neovim's own LSP client against knurl --lsp: the diagnostics of the fixture must be the ones
-- the command line lists, and a quick fix and a disable-line action must change the buffer as
-- expected. Run by run.sh; ends Neovim with status 0 when everything held, 1 otherwise.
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
local function run_action(buf, n, title)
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
