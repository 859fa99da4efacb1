-- Run by readme_setup.sh after a README set-up was loaded as init.lua and main.bmx opened: the
-- server must attach by itself, publish what the command line lists, stay silent on the rules
-- file, follow a save of the rules file, and format the buffer as the README says. Ends Neovim
-- with 77 when it is older than the set-up needs, 1 on a failure, 0 otherwise.
local needs = os.getenv('NEEDS')
-- Even where it cannot run, the set-up must be Lua that loads.
local _, problem = loadfile(os.getenv('INIT'))
if problem then
  io.stderr:write('FAIL: the README set-up does not load: ' .. problem .. '\n')
  vim.cmd('cquit 1')
end
if vim.fn.has('nvim-' .. needs) == 0 then
  io.stderr:write('Neovim ' .. tostring(vim.version().major) .. '.' .. tostring(vim.version().minor)
    .. ' is older than ' .. needs .. ': skipped\n')
  vim.cmd('cquit 77')
end

local failures = 0
local function fail(text)
  failures = failures + 1
  io.stderr:write('FAIL: ' .. text .. '\n')
end

local function main()
  local buf = vim.api.nvim_get_current_buf()
  local report = vim.fn.json_decode(table.concat(vim.fn.readfile(os.getenv('LISTING')), '\n'))
  local listed = #report.files[1].offenses
  if not vim.wait(10000, function() return #vim.diagnostic.get(buf) == listed end, 20) then
    fail('diagnostics: expected ' .. listed .. ', got ' .. #vim.diagnostic.get(buf))
  end

  -- The rules file, saved in the editor, switches the comma rule off.
  vim.cmd('edit knurl_rules.ini')
  local rules = vim.api.nvim_get_current_buf()
  vim.api.nvim_buf_set_lines(rules, 0, -1, true, { '[style/space_after_comma]', 'enabled = false' })
  vim.cmd('silent write')
  local function commas()
    local n = 0
    for _, d in ipairs(vim.diagnostic.get(buf)) do
      if d.code == 'style/space_after_comma' then n = n + 1 end
    end
    return n
  end
  if not vim.wait(10000, function() return commas() == 0 end, 20) then
    fail('the saved rules file did not apply: ' .. commas() .. ' comma offenses left')
  end
  local attached = vim.lsp.get_clients and vim.lsp.get_clients({ bufnr = rules })
    or vim.lsp.buf_get_clients(rules)
  if next(attached) == nil then
    fail('the server is not attached to the rules file')
  end
  if #vim.diagnostic.get(rules) ~= 0 then fail('the rules file has diagnostics') end
  vim.api.nvim_buf_set_lines(rules, 0, -1, true, {})
  vim.cmd('silent write')

  -- Formatting, as the README names it for this Neovim.
  vim.api.nvim_set_current_buf(buf)
  if not vim.wait(10000, function() return commas() > 0 end, 20) then
    fail('the emptied rules file did not apply')
  end
  if vim.lsp.buf.format then
    vim.lsp.buf.format({ async = false })
  else
    vim.lsp.buf.formatting_sync(nil, 10000)
  end
  local text = table.concat(vim.api.nvim_buf_get_lines(buf, 0, -1, true), '\n')
  if not text:find('"Ça 😀", x:Int', 1, true) or not text:find('width:Int, height', 1, true) then
    fail('formatting did not fix the commas:\n' .. text)
  end
end

local ok, err = pcall(main)
if not ok then fail(tostring(err)) end
if failures > 0 then vim.cmd('cquit 1') end
io.stderr:write('ok\n')
vim.cmd('qall!')
