-- scenario-tool lsp in a real editor: headless Neovim, set up with the
-- configuration the author's guide gives (its Lua block under "Neovim", run
-- as it is, with the tool's folder on the PATH), opens the scenario's
-- descriptions with a mistake in the train, shows the server's diagnostics,
-- has them cleared by a correction typed into the buffer, shows the hover,
-- offers the quick fix of a misspelt keyword, signature help on a station
-- line, formatting of a line without its blanks and definition from a
-- signal to the slowdown that asked for its code change.
--
-- usage: SCENARIO_TOOL=... SCENARIO_DATI=... SCENARIO_CARTELLA=... SCENARIO_GUIDA=...
--        nvim --headless -u NONE -i NONE -n -c "luafile neovim.lua"
-- Ends Neovim with status 0 when every check holds, 1 otherwise.

local tool = os.getenv('SCENARIO_TOOL')
local dati = os.getenv('SCENARIO_DATI')
local cartella = os.getenv('SCENARIO_CARTELLA')
local guida = os.getenv('SCENARIO_GUIDA')
local falliti = 0

local function dice(testo)
  io.stdout:write(testo .. '\n')
end

local function verifica(condizione, cosa)
  if condizione then
    dice('ok: ' .. cosa)
  else
    dice('FALLITO: ' .. cosa)
    falliti = falliti + 1
  end
end

local function leggi(file)
  local f = assert(io.open(file, 'rb'))
  local testo = f:read('*a')
  f:close()
  return testo
end

local function scrivi(file, testo)
  local f = assert(io.open(file, 'wb'))
  f:write(testo)
  f:close()
end

local function fine()
  for _, client in pairs(vim.lsp.get_active_clients()) do
    client.stop()
  end
  vim.wait(2000, function() return #vim.lsp.get_active_clients() == 0 end, 50)
  dice(falliti == 0 and 'neovim: every check holds' or ('neovim: ' .. falliti .. ' checks failed'))
  vim.cmd(falliti == 0 and 'qall!' or 'cquit 1')
end

vim.fn.mkdir(cartella, 'p')
local linea = cartella .. '/Orvalla_linea.txt'
local treno = cartella .. '/Orvalla_54-.txt'
scrivi(linea, leggi(dati .. '/linea.txt'))
local giusto = leggi(dati .. '/treno.txt')
local sbagliato = giusto:gsub('stazione,    1300,', 'stazione,    1325,', 1)
scrivi(treno, sbagliato)

-- The guide's configuration: the first Lua block after its "**Neovim**".
local function configurazione()
  local testo = leggi(guida)
  local da = assert(testo:find('**Neovim**', 1, true), 'no Neovim in the guide')
  local blocco = assert(testo:match('```lua\n(.-)```', da), 'no Lua block for Neovim in the guide')
  return blocco
end

-- The first answer of the server to a request on a buffer.
local function chiedi(buffer, metodo, parametri)
  for _, r in pairs(vim.lsp.buf_request_sync(buffer, metodo, parametri, 10000) or {}) do
    if r.result then
      return r.result
    end
  end
  return nil
end

local ok, errore = pcall(function()
  vim.env.PATH = vim.fn.fnamemodify(tool, ':h') .. ':' .. vim.env.PATH
  assert(loadstring(configurazione()))()

  vim.cmd('edit ' .. vim.fn.fnameescape(linea))
  local buffer_linea = vim.api.nvim_get_current_buf()
  vim.cmd('edit ' .. vim.fn.fnameescape(treno))
  local buffer = vim.api.nvim_get_current_buf()

  local arrivate = vim.wait(10000, function() return #vim.diagnostic.get(buffer) > 0 end, 50)
  verifica(arrivate, 'the mistake is marked')
  local d = vim.diagnostic.get(buffer)[1] or {}
  dice('  ' .. tostring(d.lnum) .. ': ' .. tostring(d.message))
  verifica(d.lnum == 14, 'on line 15')
  verifica(d.severity == vim.diagnostic.severity.ERROR, 'as an error')
  verifica(d.message == "errore 8: posizione della stazione non multipla di 50 (posizione 1325 m)",
    'with the compiler\'s code and meaning')
  verifica(#vim.diagnostic.get(buffer_linea) == 0, 'the line description has nothing marked')
  verifica(#vim.lsp.get_active_clients() == 1 and #vim.tbl_keys(vim.lsp.buf_get_clients(buffer_linea)) == 1
    and #vim.tbl_keys(vim.lsp.buf_get_clients(buffer)) == 1,
    'one server, started by the configuration, serves both descriptions')

  -- The author types the correction; nothing is saved.
  vim.api.nvim_buf_set_lines(buffer, 14, 15, true, { vim.split(giusto, '\r\n')[15] })
  local pulito = vim.wait(10000, function() return #vim.diagnostic.get(buffer) == 0 end, 50)
  verifica(pulito, 'the correction clears it')
  verifica(leggi(treno) == sbagliato, 'the file on disk is left as it was')

  local spiegazione = chiedi(buffer, 'textDocument/hover', {
    textDocument = { uri = vim.uri_from_bufnr(buffer) }, position = { line = 37, character = 2 },
  })
  local testo = spiegazione and spiegazione.contents.value or ''
  verifica(testo:find('- cella 38: segnale', 1, true) ~= nil, 'the hover names the signal\'s cell')

  -- "segnale" misspelt on line 38: its quick fix, applied as the editor applies it, mends it.
  local riga = vim.api.nvim_buf_get_lines(buffer, 37, 38, true)[1]
  vim.api.nvim_buf_set_lines(buffer, 37, 38, true, { (riga:gsub('^segnale', 'segnal')) })
  vim.wait(10000, function() return #vim.diagnostic.get(buffer) > 0 end, 50)
  local azioni = chiedi(buffer, 'textDocument/codeAction', {
    textDocument = { uri = vim.uri_from_bufnr(buffer) },
    range = { start = { line = 37, character = 0 }, ['end'] = { line = 37, character = 0 } },
    context = { diagnostics = {} },
  }) or {}
  verifica(#azioni == 1 and azioni[1].kind == 'quickfix', 'one quick fix for the misspelt keyword')
  if azioni[1] then
    vim.lsp.util.apply_workspace_edit(azioni[1].edit, 'utf-16')
  end
  verifica(vim.api.nvim_buf_get_lines(buffer, 37, 38, true)[1] == riga, 'applied, it gives the line back')

  -- Signature help inside the second value of the station line 15.
  local firma = chiedi(buffer, 'textDocument/signatureHelp', {
    textDocument = { uri = vim.uri_from_bufnr(buffer) }, position = { line = 14, character = 20 },
  }) or {}
  local una = (firma.signatures or {})[1] or {}
  verifica(#(una.parameters or {}) == 17 and firma.activeParameter == 1,
    'signature help names the station\'s 17 values, the second under the cursor')

  -- The station line written without its blanks: formatting, applied as the
  -- editor applies it, lays it out in columns with the other stations (one
  -- blank after each comma, each number right-aligned to the widest of its
  -- column: 23400, 700, 160, 17 and 45 among the stations), and leaves no
  -- line end inside a line.
  local stazione = vim.api.nvim_buf_get_lines(buffer, 14, 15, true)[1]
  vim.api.nvim_buf_set_lines(buffer, 14, 15, true, { (stazione:gsub(', +', ',')) })
  local modifiche = chiedi(buffer, 'textDocument/formatting', {
    textDocument = { uri = vim.uri_from_bufnr(buffer) }, options = { tabSize = 4, insertSpaces = true },
  }) or {}
  vim.lsp.util.apply_text_edits(modifiche, buffer, 'utf-16')
  verifica(vim.api.nvim_buf_get_lines(buffer, 14, 15, true)[1] ==
    "stazione,  1300, 26, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 160,  0,  0, 0, VALCHIARA'",
    'formatting lays the line out in the stations\' columns')
  local con_ritorno = 0
  for _, l in ipairs(vim.api.nvim_buf_get_lines(buffer, 0, -1, true)) do
    if l:find('\r', 1, true) then con_ritorno = con_ritorno + 1 end
  end
  verifica(con_ritorno == 0, 'no carriage return is left inside a line')

  -- Two station lines squeezed, a range that holds the first alone: only it
  -- is laid out again.
  local prima = vim.api.nvim_buf_get_lines(buffer, 15, 16, true)[1]
  local seconda = vim.api.nvim_buf_get_lines(buffer, 16, 17, true)[1]
  vim.api.nvim_buf_set_lines(buffer, 15, 17, true, { (prima:gsub(', +', ',')), (seconda:gsub(', +', ',')) })
  local nel_tratto = chiedi(buffer, 'textDocument/rangeFormatting', {
    textDocument = { uri = vim.uri_from_bufnr(buffer) },
    range = { start = { line = 15, character = 0 }, ['end'] = { line = 16, character = 0 } },
    options = { tabSize = 4, insertSpaces = true },
  }) or {}
  vim.lsp.util.apply_text_edits(nel_tratto, buffer, 'utf-16')
  verifica(vim.api.nvim_buf_get_lines(buffer, 15, 16, true)[1] ==
    'stazione,  2650, 26, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0,   0,  0,  0, 0, ROSSAVELLA'
    and vim.api.nvim_buf_get_lines(buffer, 16, 17, true)[1] == (seconda:gsub(', +', ',')),
    'range formatting lays out the lines of its range alone')

  -- From the signal at 1850 m to the slowdown that asked for the code change before it.
  vim.wait(10000, function() return #vim.diagnostic.get(buffer) == 0 end, 50)
  local luoghi = chiedi(buffer, 'textDocument/definition', {
    textDocument = { uri = vim.uri_from_bufnr(buffer) }, position = { line = 37, character = 12 },
  }) or {}
  verifica(#luoghi == 1 and luoghi[1].range.start.line == 35, 'definition goes to the slowdown on line 36')
end)
if not ok then
  dice('FALLITO: ' .. tostring(errore))
  falliti = falliti + 1
end
fine()
